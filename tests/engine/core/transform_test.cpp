// Space conventions and the transform hierarchy.
#include <gtest/gtest.h>

#include "engine/core/curve.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "tests/support/expect_near.h"

using namespace silk;

namespace {

using silk::test::expectNear;

// Pins down the engine's space conventions and a few value types with small inputs worked out by
// hand: handedness and order of rotations, parenting in the transform hierarchy, curve evaluation,
// repeatable random ranges and the growth of transform versions. The tests share no state; those
// that need objects build a World of their own. Rotations are judged by where they send a vector,
// by the angle between them or by the absolute dot product, because a quaternion and its negation
// turn the same way.
struct EulerCase {
    Vector3 euler;
    Vector3 forwardBecomes;
};

TEST(Quaternion, EulerTurnsLeftHanded) {
    // Positive yaw turns forward (+Z) towards right (+X); positive pitch looks down.
    EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},
        {{0, 180, 0}, {0, 0, -1}},
        {{0, 0, 90}, {0, 0, 1}},  // roll keeps forward
    };
    for (const EulerCase& c : cases) expectNear(Quaternion::euler(c.euler) * Vector3::forward(), c.forwardBecomes);
    // Z first, then X, then Y.
    Quaternion q = Quaternion::euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so reading right to left gives roll 50, pitch
    // 30, yaw 40. Swapping factors gives a different rotation.
    Quaternion manual = Quaternion::angleAxis(40, Vector3::up()) * Quaternion::angleAxis(30, Vector3::right()) *
                        Quaternion::angleAxis(50, Vector3::forward());
    EXPECT_NEAR(std::fabs(Quaternion::dot(q, manual)), 1.0f, 1e-6);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    Vector3 samples[] = {{10, 20, 30}, {80, 170, 5}, {350, 10, 270}, {0, 0, 0}, {45, 300, 120}};
    for (Vector3 e : samples) {
        Quaternion q = Quaternion::euler(e);
        // Compares rotations, not angles, since different triples can describe one rotation: a
        // pitch of 350 may come back as -10.
        Quaternion back = Quaternion::euler(q.eulerAngles());
        EXPECT_NEAR(std::fabs(Quaternion::dot(q, back)), 1.0f, 1e-5) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Quaternion, LookRotationSlerpAngle) {
    Quaternion q = Quaternion::lookRotation({1, 0, 1}, Vector3::up());
    expectNear(q * Vector3::forward(), Vector3(1, 0, 1).normalized());
    EXPECT_NEAR(q.eulerAngles().y, 45, 1e-3);
    Quaternion a = Quaternion::identity(), b = Quaternion::euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::angle(a, Quaternion::slerp(a, b, 0.5f)), 45, 1e-3);
    EXPECT_NEAR(Quaternion::angle(a, b), 90, 1e-3);
    expectNear(Quaternion::lookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());  // degenerate up
}

TEST(Transform, HierarchyAndKeepWorld) {
    World world;
    world.createScene("S");
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(Quaternion::euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setPosition({10, 0, 5});

    child->transform().setParent(&parent->transform(), true);
    expectNear(child->transform().position(), {10, 0, 5});
    // The child is (0, 0, 5) from the parent. The parent's yaw of 90 points its right axis along
    // -Z, so that offset is -5 along its right, and the scale of 2 halves it to -2.5.
    expectNear(child->transform().localPosition(), {-2.5f, 0, 0});

    child->transform().setParent(nullptr, true);
    child->transform().setParent(&parent->transform(), false);
    // Without keeping the world place, (10, 0, 5) is taken as local: scaled to (20, 0, 10), turned
    // to (10, 0, -20), then moved to (20, 0, -20).
    expectNear(child->transform().position(), parent->transform().transformPoint({10, 0, 5}));

    parent->transform().setPosition({0, 0, 0});  // the child follows
    expectNear(child->transform().position(), parent->transform().transformPoint(child->transform().localPosition()));
    expectNear(parent->transform().inverseTransformPoint(parent->transform().transformPoint({1, 2, 3})), {1, 2, 3});
    EXPECT_EQ(parent->transform().find("C"), &child->transform());
    EXPECT_EQ(world.findByPath("P/C"), child);
}

TEST(Curve, HermiteAndClamping) {
    Curve c = Curve::linear(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(c.evaluate(1), 5);
    EXPECT_FLOAT_EQ(c.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.evaluate(3), 10);
    Curve e = Curve::easeInOut(0, 0, 1, 1);
    EXPECT_NEAR(e.evaluate(0.5f), 0.5f, 1e-6);
    // Slow at the start: a cubic with flat ends gives 0.028 at 0.1, well under the straight line.
    EXPECT_LT(e.evaluate(0.1f), 0.1f);
}

TEST(Random, SeededRangesRepeat) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(3, 7);
        EXPECT_EQ(x, b.range(3, 7));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 7);
        float f = a.range(1.0f, 2.0f);
        // The value is dropped, but the draw keeps b in step with a; without it the next integers
        // would differ.
        b.range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // An empty integer range gives its lower bound, although the upper bound is otherwise
    // excluded.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace

namespace {

// The version is read two levels below the object that moves, so a change has to reach g through
// c.
TEST(Transform, VersionGrowsForDescendantsOfEveryMove) {
    silk::World world;
    world.createScene("S");
    silk::GameObject* r = world.createObject("R");
    silk::GameObject* c = world.createObject("C", &r->transform());
    silk::GameObject* g = world.createObject("G", &c->transform());
    uint64_t seen = g->transform().version();
    // The parent is still dirty from the first move when the second comes: both must show below.
    r->transform().setPosition({1, 0, 0});
    EXPECT_GT(g->transform().version(), seen);
    seen = g->transform().version();
    r->transform().setPosition({2, 0, 0});
    EXPECT_GT(g->transform().version(), seen);
    EXPECT_FLOAT_EQ(g->transform().position().x, 2);
    // A new parent with a smaller count must not make the version go back.
    seen = g->transform().version();
    silk::GameObject* fresh = world.createObject("Fresh");
    g->transform().setParent(&fresh->transform());
    EXPECT_GT(g->transform().version(), seen);
}

}  // namespace
