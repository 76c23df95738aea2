// Objects are made and destroyed on the main thread only; a checked build (debug, sanitizers) stops
// with a message naming both threads when another thread makes or destroys one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "engine/core/describe.h"
#include "engine/core/world.h"

using namespace silk;

namespace {

class Probe : public Component {};

}  // namespace
SILK_COMPONENT(Probe);

namespace {

TEST(ObjectThreads, AnObjectMadeOrDestroyedOffTheMainThreadIsCaught) {
    if (!kObjectThreadCheck) GTEST_SKIP() << "release builds leave the thread check out";
    World world;  // the main thread is the one that made the first world
    world.createScene("S");
    GameObject* kept = world.createObject("Kept");
    auto loose = std::make_unique<GameObject>("Loose");
    struct Case {
        const char* what;
        std::function<void()> offMain;
        const char* message;
    };
    const Case cases[] = {
        {"a game object made", [] { GameObject stray("Stray"); }, "a game object or component was made on thread"},
        {"a component added", [&] { kept->addComponent<Probe>(); }, "was made on thread"},
        {"a game object destroyed", [&] { loose.reset(); }, "was destroyed on thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(std::thread(c.offMain).join(), std::string(c.message) + ".*expected the main thread");
    }
    // On the main thread all of it is fine.
    for (const Case& c : cases) c.offMain();
    EXPECT_NE(kept->getComponent<Probe>(), nullptr);
    EXPECT_EQ(loose, nullptr);
}

}  // namespace
