// The object table's running totals: they tell a frame that built or tore something down from a steady
// one, even when the number of live objects comes out the same.
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/world.h"

using namespace silk;

namespace {

struct Totals {
    uint64_t created = Object::createdCount();
    uint64_t destroyed = Object::destroyedCount();
    uint64_t newlyCreated() const { return Object::createdCount() - created; }
    uint64_t newlyDestroyed() const { return Object::destroyedCount() - destroyed; }
};

class Counted : public Component {};
SILK_COMPONENT(Counted);

TEST(ObjectCounts, SteadyFrameLeavesBothTotals) {
    World world;
    world.createScene("S");
    world.createObject("A")->addComponent<Counted>();
    world.frame(0.016f);
    Totals before;
    world.frame(0.016f);
    EXPECT_EQ(before.newlyCreated(), 0u);
    EXPECT_EQ(before.newlyDestroyed(), 0u);
}

TEST(ObjectCounts, CopyAndDestroyInOneFrameShowInBothTotals) {
    World world;
    world.createScene("S");
    GameObject* original = world.createObject("A");
    original->addComponent<Counted>();
    world.createObject("Child", &original->transform())->addComponent<Counted>();
    world.frame(0.016f);
    const size_t live = Object::liveCount();

    Totals before;
    world.destroy(world.instantiate(*original));
    world.frame(0.016f);
    // Two objects with a component each came and went: the live count cannot see it.
    EXPECT_EQ(Object::liveCount(), live);
    EXPECT_EQ(before.newlyCreated(), 4u);
    EXPECT_EQ(before.newlyDestroyed(), 4u);
}

}  // namespace
