// Figures: bodies of one figure never meet, and a figure of kinematic bodies with nothing near leaves
// Bullet's world without anything it meets, or any query, telling the difference.

#include <optional>
#include <string>

#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/expect_near.h"

namespace silk::test {
namespace {

using Figures = PhysicsTest;

// Must be non-zero: zero is what figure() returns for a body that was never assigned, and
// setFigure(body, 0) takes a body out of its figure.
constexpr uint64_t kFigure = 77;

TEST_F(Figures, BodiesOfOneFigureNeverMeetButMeetEverythingElse) {
    // With gravity off, the overlaps are the only thing that can set these balls moving.
    world.setGravity({0, 0, 0});
    // Three balls overlapping in a row; the outer two form a figure with the middle one.
    BodyHandle a = addBody({0, 0, 0}, ColliderShape::sphere(0.5f), 0, false, 1);
    // Centres 0.8 apart with radii of 0.5 overlap by 0.2, so a-b and b-c touch from the first
    // step.
    BodyHandle b = addBody({0.8f, 0, 0}, ColliderShape::sphere(0.5f), 0, false, 2);
    BodyHandle c = addBody({1.6f, 0, 0}, ColliderShape::sphere(0.5f), 0, false, 3);
    world.setFigure(a, kFigure);
    world.setFigure(c, kFigure);
    EXPECT_EQ(world.figure(a), kFigure);
    EXPECT_EQ(world.figure(b), 0u);
    std::vector<ContactEvent> events = run(2);
    bool ab = false, bc = false, ac = false;
    for (const ContactEvent& e : events) {
        ab |= between(e, a, b);
        bc |= between(e, b, c);
        ac |= between(e, a, c);
    }
    EXPECT_TRUE(ab && bc) << "a body in no figure meets the figure's bodies";
    EXPECT_FALSE(ac);

    // Now all three are one figure: no pair between them is found any more, even ones already found.
    world.setFigure(b, kFigure);
    // The first half pushed the overlapping balls apart. Clearing their velocities and placing
    // them again means that any later drift could only come from a contact.
    for (BodyHandle h : {a, b, c}) world.setVelocity(h, {});
    world.teleport(a, {0, 0, 0}, Quaternion::identity());
    world.teleport(b, {0.5f, 0, 0}, Quaternion::identity());
    // Spacing is now 0.5, so each neighbouring pair overlaps by 0.5 and the outer two just touch
    // at 1.0.
    world.teleport(c, {1.0f, 0, 0}, Quaternion::identity());
    // Only new enters are forbidden; other event types for the pairs that touched earlier are let
    // through.
    for (const ContactEvent& e : run(5))
        EXPECT_NE(e.type, ContactEventType::CollisionEnter) << "bodies " << e.userA << " and " << e.userB;
    EXPECT_NEAR(world.position(b).x, 0.5f, 1e-3f) << "nothing pushes a figure's bodies apart";
}

// A kinematic "bone" that stays where it is, and a ball thrown at it: the contact, and what it does
// to the ball, must be the same whether the bone is in a figure (which goes dormant) or not.
struct Throw {
    const char* name;
    Vector3 from, velocity;
    CollisionDetection detection;
    // Only the chest is moved; the head stays in place.
    bool boneMoves;  // the bone is moved every step, as animation moves it
};

// The test body builds two worlds of its own per row, one without a figure and one with, and
// leaves the fixture's world alone.
class DormantFigures : public PhysicsTest, public ::testing::WithParamInterface<Throw> {};

struct Outcome {
    // Stays -1 when no enter is heard, which the test uses to tell a miss from a hit on step 0.
    int enterStep = -1;
    Vector3 point, normal, ballAfter, ballVelocity;
    bool dormantBeforeHit = false;
};

// Both runs go through this one function with the same bodies, steps and throw, so the setFigure
// calls are the only difference and any mismatch in the outcome comes from them.
Outcome throwAt(PhysicsWorld& world, const Throw& t, bool figure) {
    world.setGravity({0, 0, 0});
    BodyDesc bone;
    bone.isKinematic = true;
    bone.user = 1;
    BodyHandle chest = world.createBody(bone);
    ColliderDesc shape;
    shape.shape = ColliderShape::capsule(0.2f, 1.0f);
    shape.body = chest;
    world.createCollider(shape);
    // The description is reused, so the head carries user 1 like the chest, and a hit on either
    // counts as hitting the bone.
    bone.position = {0, 0.7f, 0};
    BodyHandle head = world.createBody(bone);
    shape.shape = ColliderShape::sphere(0.15f);
    shape.body = head;
    world.createCollider(shape);
    if (figure) {
        world.setFigure(chest, kFigure);
        world.setFigure(head, kFigure);
    }
    // Far away while the figure settles into dormancy.
    BodyDesc ball;
    ball.position = {40, 0, 0};
    ball.collisionDetection = t.detection;
    ball.user = 2;
    BodyHandle b = world.createBody(ball);
    shape.shape = ColliderShape::sphere(0.05f);
    shape.body = b;
    world.createCollider(shape);
    // Run without a figure too, so both worlds have taken the same number of steps before the
    // throw.
    for (int i = 0; i < 20; ++i) world.step(kStep);

    Outcome out;
    // Read before the teleport, while the ball is still 40 units away.
    out.dormantBeforeHit = world.isDormant(chest);
    world.teleport(b, t.from, Quaternion::identity());
    world.setVelocity(b, t.velocity);
    for (int i = 0; i < 60 && out.enterStep < 0; ++i) {
        // The target is computed from the step number, so it is the same in both runs: 0.02 on the
        // first step, and 0.3, the z of the ball's path in the moving row, at i = 14.
        if (t.boneMoves) world.moveTo(chest, {0, 0, 0.02f * float(i + 1)}, Quaternion::identity());
        world.step(kStep);
        ContactEvent e;
        // The queue is emptied after every step, and the enterStep check keeps the first enter if
        // one step reports several.
        while (world.pollEvent(e))
            if (e.type == ContactEventType::CollisionEnter && (e.bodyUserA == 1 || e.bodyUserB == 1) && out.enterStep < 0) {
                out.enterStep = i;
                out.point = e.contacts[0].point;
                out.normal = e.contacts[0].normal;
            }
    }
    // One step beyond the hit, so the position and velocity compared include what the contact did
    // to the ball.
    world.step(kStep);
    out.ballAfter = world.position(b);
    out.ballVelocity = world.velocity(b);
    return out;
}

TEST_P(DormantFigures, AThrowMeetsADormantBoneAsIfItHadNeverLeft) {
    const Throw& t = GetParam();
    PhysicsWorld plain, withFigure;
    Outcome expected = throwAt(plain, t, false);
    Outcome got = throwAt(withFigure, t, true);
    EXPECT_TRUE(got.dormantBeforeHit) << "with nothing near, the figure leaves the world";
    EXPECT_FALSE(expected.dormantBeforeHit);
    // Without this, two misses would both give -1 and compare as equal.
    ASSERT_GE(expected.enterStep, 0) << "the throw must hit the bone";
    EXPECT_EQ(got.enterStep, expected.enterStep);
    expectNear(got.point, expected.point, 1e-3f);
    expectNear(got.normal, expected.normal, 1e-3f);
    expectNear(got.ballAfter, expected.ballAfter, 1e-3f);
    expectNear(got.ballVelocity, expected.ballVelocity, 1e-3f);
}

// The fast ball needs 0.5 / 60, about 8 ms, to cross the 0.4 wide chest with its own 0.1 width,
// hence the continuous detection. The names become test name suffixes, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Throws, DormantFigures,
    ::testing::Values(Throw{"Slow", {-2, 0, 0}, {3, 0, 0}, CollisionDetection::Discrete, false},
                      Throw{"FastSwept", {-6, 0, 0}, {60, 0, 0}, CollisionDetection::Continuous, false},
                      Throw{"AtTheHead", {0, 3, 0}, {0, -8, 0}, CollisionDetection::Discrete, false},
                      Throw{"AtAMovingBone", {-2, 0, 0.3f}, {4, 0, 0}, CollisionDetection::Discrete, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Figures, QueriesSeeADormantFigure) {
    world.setGravity({0, 0, 0});
    ColliderHandle collider;
    BodyHandle bone = addBody({0, 1, 0}, ColliderShape::box({0.4f, 0.4f, 0.4f}), 0, true, 5, &collider);
    BodyHandle other = addBody({0, 1, 3}, ColliderShape::box({0.4f, 0.4f, 0.4f}), 0, true, 6);
    world.setFigure(bone, kFigure);
    world.setFigure(other, kFigure);
    run(20);
    ASSERT_TRUE(world.isDormant(bone));

    std::optional<RaycastHit> hit = world.raycast({-5, 1, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, collider);
    EXPECT_EQ(hit->body, bone);
    // The ray starts 5 from the centre and the box reaches 0.2 towards it: 5 - 0.2 = 4.8.
    EXPECT_NEAR(hit->distance, 4.8f, 1e-3f);
    expectNear(hit->normal, (Vector3{-1, 0, 0}), 1e-3f);
    EXPECT_FALSE(world.raycast({-5, 1, 0}, {1, 0, 0}, 10, LayerMask(1) << 1).has_value()) << "the layer mask holds";
    // This ray runs along z through both bones, at z = 0 and z = 3.
    EXPECT_EQ(world.raycastAll({0, 1, -5}, {0, 0, 1}, 20).size(), 2u);

    // The sphere reaches down to x = 0.1, past the box face at 0.2; the other bone, at z = 3, is
    // far outside.
    std::vector<ColliderHandle> near = world.overlapSphere({0.4f, 1, 0}, 0.3f, 4);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], collider);

    // Moved while dormant, it is found where it went, after the step.
    world.moveTo(bone, {0, 5, 0}, Quaternion::identity());
    step();
    EXPECT_TRUE(world.isDormant(bone));
    // The same ray now misses at the old height and hits when raised to the new one, so no stale
    // shape is left behind.
    EXPECT_FALSE(world.raycast({-5, 1, 0}, {1, 0, 0}, 10).has_value());
    EXPECT_TRUE(world.raycast({-5, 5, 0}, {1, 0, 0}, 10).has_value());
}

TEST_F(Figures, ABoneMadeDynamicBringsItsFigureBackAndFalls) {
    addGround();
    BodyHandle hips = addBody({0, 1, 0}, ColliderShape::box({0.4f, 0.4f, 0.4f}), 0, true, 5);
    BodyHandle chest = addBody({0, 1.5f, 0}, ColliderShape::box({0.4f, 0.4f, 0.4f}), 0, true, 6);
    world.setFigure(hips, kFigure);
    world.setFigure(chest, kFigure);
    run(20);
    ASSERT_TRUE(world.isDormant(hips)) << "kinematic bones on the ground have nothing to meet";
    // Both bones are switched, since each is to fall by itself.
    world.setKinematic(hips, false);
    world.setKinematic(chest, false);
    std::vector<ContactEvent> events = run(60);
    EXPECT_FALSE(world.isDormant(hips));
    // Half the 0.4 box above the ground's top.
    EXPECT_NEAR(world.position(hips).y, 0.2f, 0.05f) << "it fell onto the ground";
    // Bodies of one figure do not collide, so the chest may sink into the hips and rest at the
    // same height; the bound allows for that.
    EXPECT_GT(world.position(chest).y, world.position(hips).y - 0.05f);
    int withGround = 0;
    for (const ContactEvent& e : events)
        withGround += e.type == ContactEventType::CollisionEnter && (e.userA == 1000 || e.userB == 1000);
    EXPECT_GE(withGround, 1);
}

TEST_F(Figures, ABodyLeavingItsFigureOrDestroyedWhileDormantIsHandledCleanly) {
    world.setGravity({0, 0, 0});
    BodyHandle a = addBody({0, 0, 0}, ColliderShape::sphere(0.3f), 0, true, 1);
    BodyHandle b = addBody({0, 2, 0}, ColliderShape::sphere(0.3f), 0, true, 2);
    world.setFigure(a, kFigure);
    world.setFigure(b, kFigure);
    run(20);
    ASSERT_TRUE(world.isDormant(a));
    world.setFigure(a, 0);
    // Checked with no step in between: leaving the figure has to bring the body back at once.
    EXPECT_FALSE(world.isDormant(a)) << "alone again, it is back in the world";
    EXPECT_TRUE(world.isDormant(b));
    world.destroyBody(b);
    // The surfaces meet when the centres are 0.3 + 0.2 = 0.5 apart, so the ball travels 1.5 at
    // speed 5 and hits after about 0.3 s.
    BodyHandle ball = addBody({-2, 0, 0}, ColliderShape::sphere(0.2f), 0, false, 3);
    world.setVelocity(ball, {5, 0, 0});
    int hits = 0;
    for (const ContactEvent& e : run(30)) hits += e.type == ContactEventType::CollisionEnter && between(e, a, ball);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 2.5f).has_value()) << "the destroyed body is nowhere";
}

}  // namespace
}  // namespace silk::test
