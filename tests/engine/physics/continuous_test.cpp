// Continuous detection: a small fast body must not pass through a thin one.

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

using Continuous = PhysicsTest;

struct Shot {
    CollisionDetection mode;
    bool targetKinematic;  // a thin enemy is a kinematic ragdoll bone; a wall is static
    bool expectHit;
};

class FastShot : public PhysicsTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(FastShot, SmallBodyAt120MetresPerSecondAgainstA2cmPlate) {
    const Shot& shot = GetParam();
    world.setGravity({0, 0, 0});
    ColliderHandle plate;
    if (shot.targetKinematic) {
        // addBody returns the body, so the collider handle comes back through the last argument.
        // Both branches must fill in plate, since the events are compared with it below.
        addBody({0, 0, 3}, ColliderShape::box({1, 2, 0.02f}), 0, true, 0, &plate);
    } else {
        plate = addStatic({0, 0, 3}, ColliderShape::box({1, 2, 0.02f}));
    }
    BodyDesc bd;
    bd.collisionDetection = shot.mode;
    // From z = 0 the sphere would stand at 2.4 after one step and 4.8 after two, while the plate
    // fills only 2.99 to 3.01.
    bd.velocity = {0, 0, 120};
    BodyHandle bullet = world.createBody(bd);
    ColliderDesc cd;
    cd.shape = ColliderShape::sphere(0.025f);
    cd.body = bullet;
    ColliderHandle bulletCollider = world.createCollider(cd);

    auto events = run(10);
    bool hit = false;
    for (const ContactEvent& e : events) {
        if (e.type != ContactEventType::CollisionEnter) continue;
        hit = true;
        // The moving body is side A of the event for the static plate and for the kinematic one
        // alike.
        EXPECT_EQ(e.colliderA, bulletCollider);
        EXPECT_EQ(e.colliderB, plate);
        EXPECT_NEAR(e.relativeSpeed(), 120.0f, 1.0f);  // the speed it hit with, not what was left
        ASSERT_GE(e.contactCount, 1);
        // The normal points from the plate back towards the bullet, against its flight.
        EXPECT_NEAR(e.contacts[0].normal.z, -1.0f, 0.05f);
        EXPECT_NEAR(e.contacts[0].point.z, 3 - 0.01f, 0.05f);
    }
    EXPECT_EQ(hit, shot.expectHit);
    if (shot.expectHit) {
        EXPECT_LT(world.position(bullet).z, 3.0f);
    } else {
        EXPECT_GT(world.position(bullet).z, 3.0f);  // shows the plate is thin enough to be missed
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FastShot,
                         ::testing::Values(Shot{CollisionDetection::Continuous, false, true},
                                           Shot{CollisionDetection::ContinuousDynamic, true, true},
                                           Shot{CollisionDetection::Discrete, false, false}));

TEST_F(Continuous, SweepIgnoresLayersThatDoNotCollide) {
    PhysicsSettings s;
    int web = s.addLayer("Web");
    int player = s.addLayer("Player");
    s.setCollides(web, player, false);
    // A world of its own, because the fixture's world was already built with default settings that
    // lack these two layers.
    PhysicsWorld w(s);
    w.setGravity({0, 0, 0});
    ColliderDesc plate;
    plate.shape = ColliderShape::box({1, 2, 0.02f});
    plate.position = {0, 0, 3};
    plate.layer = player;
    w.createCollider(plate);
    BodyDesc bd;
    bd.collisionDetection = CollisionDetection::Continuous;
    bd.velocity = {0, 0, 120};
    BodyHandle b = w.createBody(bd);
    ColliderDesc cd;
    cd.shape = ColliderShape::sphere(0.025f);
    cd.body = b;
    cd.layer = web;
    w.createCollider(cd);
    for (int i = 0; i < 10; ++i) w.step(kStep);
    EXPECT_NEAR(w.position(b).z, 24.0f, 1e-3f);  // ten steps at 2.4 m, straight through
}

TEST_F(Continuous, OffCentreColliderStillSweepsAndKeepsTheBodyPose) {
    world.setGravity({0, 0, 0});
    addStatic({0, 0, 3}, ColliderShape::box({1, 2, 0.02f}));
    BodyDesc bd;
    bd.collisionDetection = CollisionDetection::Continuous;
    bd.velocity = {0, 0, 120};
    BodyHandle b = world.createBody(bd);
    ColliderDesc cd;
    // The sphere rides 0.5 above the body's origin. The plate spans y from -1 to 1, so the shot
    // still meets it.
    cd.shape = ColliderShape::sphere(0.025f, {0, 0.5f, 0});
    cd.body = b;
    world.createCollider(cd);
    EXPECT_NEAR(world.position(b).y, 0.0f, 1e-6f);  // the body's own origin, not the sphere's centre
    auto events = run(10);
    EXPECT_EQ(count(events, ContactEventType::CollisionEnter), 1);
    EXPECT_EQ(count(events, ContactEventType::CollisionExit), 0);  // it rests against the plate
    EXPECT_LT(world.position(b).z, 3.0f);
}

TEST_F(Continuous, SeveralCollidersFallBackToDiscreteWithAWarning) {
    BodyDesc bd;
    BodyHandle b = world.createBody(bd);
    for (float x : {-0.5f, 0.5f}) {
        ColliderDesc cd;
        cd.shape = ColliderShape::sphere(0.1f, {x, 0, 0});
        cd.body = b;
        world.createCollider(cd);
    }
    log::Capture capture;
    // Set once both spheres are on the body, so that the count of colliders is already two when
    // the mode is requested.
    world.setCollisionDetection(b, CollisionDetection::Continuous);
    EXPECT_TRUE(capture.contains(log::Level::Warning, "single solid collider"));
    // The requested mode is kept and read back unchanged, so the warning is the only sign here
    // that the body falls back to discrete.
    EXPECT_EQ(world.collisionDetection(b), CollisionDetection::Continuous);
}

}  // namespace
}  // namespace silk::test
