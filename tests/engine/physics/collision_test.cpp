// Solid contacts: landing, the events they raise, kinematic pushing, sleeping and what wakes it.

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

using Collision = PhysicsTest;

TEST_F(Collision, FallingBoxLandsAndReportsOneEnterWithUpwardNormal) {
    ColliderHandle ground = addGround();
    // The last two arguments are the kinematic flag and the user value, which comes back as userA
    // in the event.
    BodyHandle box = addBody({0, 3, 0}, ColliderShape::box({1, 1, 1}), 0, false, 7);

    // The fall takes about 0.7 s of the 3 s, and the rest lets the box settle, where a flickering
    // contact would raise further events.
    auto events = run(150);
    ASSERT_EQ(count(events, ContactEventType::CollisionEnter), 1);
    EXPECT_EQ(count(events, ContactEventType::CollisionExit), 0);
    const ContactEvent& e = events.front();
    EXPECT_EQ(e.colliderB, ground);  // the moving side is A
    EXPECT_EQ(e.bodyA, box);
    EXPECT_TRUE(e.bodyB.isNull());
    EXPECT_EQ(e.userA, 7u);
    EXPECT_EQ(e.userB, 1000u);
    // Stops the test if there is no contact, since contacts[0] is read further down.
    ASSERT_GE(e.contactCount, 1);
    for (int i = 0; i < e.contactCount; ++i) {
        EXPECT_NEAR(e.contacts[size_t(i)].normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(e.contacts[size_t(i)].point.y, 0.0f, 0.05f);
    }
    // Dropped from 2.5 m above the floor: it hits at about sqrt(2 g h) = 7 m/s.
    EXPECT_NEAR(e.relativeSpeed(), 7.0f, 0.4f);
    // The relative velocity is that of A as seen from B, so a body falling onto the floor has a
    // negative Y.
    EXPECT_LT(e.relativeVelocity.y, 0.0f);
    EXPECT_NEAR(world.position(box).y, 0.5f, 0.02f);

    // The same event told from the other side: colliders, bodies and user values trade places, and
    // the normal and relative velocity change sign.
    ContactEvent b = e.mirrored();
    EXPECT_EQ(b.colliderA, ground);
    EXPECT_EQ(b.bodyB, box);
    EXPECT_NEAR(b.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_GT(b.relativeVelocity.y, 0.0f);
}

TEST_F(Collision, BounceReportsExitAndSecondEnter) {
    ColliderHandle ground = addGround();
    ColliderHandle ball;
    addBody({0, 2, 0}, ColliderShape::sphere(0.25f), 0, false, 0, &ball);
    // The last argument is the bounce, set to 1 on both sides so that hardly any speed is lost.
    world.setMaterial(ball, 0.6f, 1.0f);
    world.setMaterial(ground, 0.6f, 1.0f);

    // The first drop of 1.75 m takes about 0.6 s and the bounce up and down about 1.2 s, so the
    // second impact falls just inside these 2 s.
    auto events = run(100);
    EXPECT_GE(count(events, ContactEventType::CollisionEnter), 2);
    EXPECT_GE(count(events, ContactEventType::CollisionExit), 1);
    EXPECT_EQ(events[0].type, ContactEventType::CollisionEnter);
    EXPECT_EQ(events[1].type, ContactEventType::CollisionExit);
    EXPECT_EQ(events[2].type, ContactEventType::CollisionEnter);
    // Nearly elastic: the second impact is about as fast as the first.
    EXPECT_NEAR(events[2].relativeSpeed(), events[0].relativeSpeed(), 0.5f);
}

TEST_F(Collision, RestingBodyFallsAsleepWithoutExitAndWakesOnVelocity) {
    addGround();
    BodyHandle box = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}));
    auto events = run(200);
    EXPECT_EQ(count(events, ContactEventType::CollisionEnter), 1);
    // Falling asleep does not end the contact: an exit here would tell game code that the box had
    // left the floor.
    EXPECT_EQ(count(events, ContactEventType::CollisionExit), 0);
    ASSERT_TRUE(world.isSleeping(box));
    EXPECT_TRUE(world.movedBodies().empty());

    world.setVelocity(box, {0, 5, 0});
    // The body wakes on the call itself, before any step.
    EXPECT_FALSE(world.isSleeping(box));
    events = run(5);
    EXPECT_EQ(count(events, ContactEventType::CollisionExit), 1);
    EXPECT_GT(world.position(box).y, 0.7f);
}

TEST_F(Collision, RemovingTheFloorUnderASleepingBodyWakesIt) {
    ColliderHandle ground = addGround();
    BodyHandle box = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}));
    run(200);
    ASSERT_TRUE(world.isSleeping(box));
    // A sleeping body is not simulated, so losing its support has to wake it, or it would hang in
    // the air.
    world.setEnabled(ground, false);
    auto events = run(20);
    EXPECT_FALSE(world.isSleeping(box));
    // 20 steps of free fall make about 0.8 m, from 0.5 to well below the floor.
    EXPECT_LT(world.position(box).y, 0.0f);
    EXPECT_TRUE(events.empty());  // the floor was switched off: its contact ends without an exit
}

TEST_F(Collision, SleepingBodyStillHearsANewContact) {
    addGround();
    BodyHandle resting = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}), 0, false, 1);
    run(200);
    ASSERT_TRUE(world.isSleeping(resting));
    // The sphere has 1.2 m to fall to the top of the box, about 25 steps, so 60 leave enough time.
    BodyHandle dropped = addBody({0, 2.5f, 0}, ColliderShape::sphere(0.3f), 0, false, 2);
    auto events = run(60);
    bool heard = false;
    for (const ContactEvent& e : events)
        heard |= e.type == ContactEventType::CollisionEnter && between(e, dropped, resting);
    EXPECT_TRUE(heard);
}

TEST_F(Collision, KinematicBodyMovedPushesDynamicOne) {
    addGround();
    BodyHandle pusher = addBody({-2, 0.5f, 0}, ColliderShape::box({1, 1, 1}), 0, true, 1);
    BodyHandle crate = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}), 0, false, 2);
    // Lets the crate fall asleep first, so that the push also has to wake it.
    run(150);
    ASSERT_TRUE(world.isSleeping(crate));

    bool entered = false;
    for (int i = 1; i <= 100; ++i) {
        // Given a new target for every step. Its speed follows from the distance: 0.04 m in 0.02 s
        // is the 2 m/s checked halfway.
        world.moveTo(pusher, {-2.0f + i * 0.04f, 0.5f, 0}, {});
        for (const ContactEvent& e : step())
            entered |= e.type == ContactEventType::CollisionEnter && e.bodyA == crate && e.bodyB == pusher;
        if (i == 50) {
            EXPECT_NEAR(world.velocity(pusher).x, 2.0f, 1e-3f);
        }
    }
    EXPECT_TRUE(entered);
    EXPECT_NEAR(world.position(pusher).x, 2.0f, 1e-4f);
    // The pusher stops with its front at 2.5, so a crate that was pushed and not passed through
    // has its centre near 3.0.
    EXPECT_GT(world.position(crate).x, 2.9f);  // kept ahead of the pusher
    bool reported = false;
    // A kinematic body moved by moveTo is listed as moved too, with its user value.
    for (const BodyPose& p : world.movedBodies()) reported |= p.body == pusher && p.user == 1;
    EXPECT_TRUE(reported);
}

TEST_F(Collision, KinematicBodyTeleportedDoesNotPush) {
    BodyHandle pusher = addBody({-5, 0.5f, 0}, ColliderShape::box({1, 1, 1}), 0, true);
    world.setGravity({0, 0, 0});
    BodyHandle crate = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}));
    run(2);
    // Leaves a gap of 0.2 m between the boxes, so nothing overlaps. Treated as a move, 3.8 m in
    // one step would be 190 m/s and would show in the pusher's velocity.
    world.teleport(pusher, {-1.2f, 0.5f, 0}, {});
    run(5);
    EXPECT_NEAR(world.velocity(pusher).x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.position(crate).x, 0.0f, 1e-4f);
}

TEST_F(Collision, KinematicAndStaticNeverCollide) {
    addGround();
    // Placed 0.25 m deep in the ground on purpose: were the pair solved, the box would be pushed
    // up to 0.5.
    BodyHandle k = addBody({0, 0.25f, 0}, ColliderShape::box({1, 1, 1}), 0, true);
    auto events = run(10);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(world.position(k).y, 0.25f, 1e-6f);
}

TEST_F(Collision, SwitchingKinematicOffLetsItFallAndCollide) {
    addGround();
    BodyHandle b = addBody({0, 2, 0}, ColliderShape::box({1, 1, 1}), 0, true);
    // While kinematic it hangs at y = 2 and gravity does nothing to it; the 1.5 m fall starts only
    // after the switch.
    EXPECT_TRUE(run(20).empty());
    world.setKinematic(b, false);
    auto events = run(60);
    EXPECT_EQ(count(events, ContactEventType::CollisionEnter), 1);
    EXPECT_NEAR(world.position(b).y, 0.5f, 0.02f);
}

TEST_F(Collision, MovedBodiesListsOnlyTheBodiesThatMoved) {
    world.setGravity({0, 0, 0});
    BodyHandle still = addBody({0, 0, 0}, ColliderShape::sphere(0.5f), 0, false, 1);
    BodyHandle moving = addBody({5, 0, 0}, ColliderShape::sphere(0.5f), 0, false, 2);
    run(150);  // both fall asleep
    // Wakes one of two sleeping bodies, so the other one must be missing from the list.
    world.setVelocity(moving, {1, 0, 0});
    step();
    auto moved = world.movedBodies();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].body, moving);
    EXPECT_EQ(moved[0].user, 2u);
    // One step at 1 m/s from x = 5, so the list holds the pose after the step.
    EXPECT_NEAR(moved[0].position.x, 5.02f, 1e-4f);
    EXPECT_TRUE(world.isSleeping(still));
}

}  // namespace
}  // namespace silk::test
