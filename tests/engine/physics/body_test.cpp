// Rigid body motion: forces, velocities, gravity, drag, axis locks, teleports and bad calls.

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

class Body : public PhysicsTest {
protected:
    // A 2 kg ball in empty space, without drag.
    BodyHandle ball(bool gravity = false, Vector3 at = {}) {
        BodyDesc d;
        d.position = at;
        // Any mass but 1 would do: it keeps the force modes that divide by mass apart from those
        // that do not.
        d.mass = 2;
        d.useGravity = gravity;
        // Spin has to stay constant for the test that expects exactly 90 degrees a second after 50
        // steps.
        d.angularDrag = 0;
        BodyHandle b = world.createBody(d);
        ColliderDesc c;
        c.shape = ColliderShape::sphere(0.5f);
        c.body = b;
        world.createCollider(c);
        return b;
    }
};

TEST_F(Body, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float expected;  // speed after one step of a 10-unit push on 2 kg
    };
    // With a step of 0.02 s the four speeds are 0.1, 0.2, 5 and 10, far enough apart that mixing
    // up two modes fails.
    const Case cases[] = {
        {ForceMode::Force, 10 * kStep / 2},
        {ForceMode::Acceleration, 10 * kStep},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Each ball starts 5 m further along Z, so the earlier ones, still moving along X, do not
        // touch it.
        BodyHandle b = ball(false, {0, 0, z += 5});
        world.addForce(b, {10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(world.velocity(b).x, c.expected, 1e-4f);
        step();  // a force lasts one step only
        EXPECT_NEAR(world.velocity(b).x, c.expected, 1e-4f);
    }
}

TEST_F(Body, GravityPerBodyAndFreezingAnAxis) {
    BodyHandle falls = ball(true);
    BodyHandle floats = ball(false, {3, 0, 0});
    BodyHandle pinned = ball(true, {6, 0, 0});
    world.setConstraints(pinned, kFreezePositionY);
    // The frozen axis has to cancel both gravity and the 5 m/s given here, while Z runs on freely
    // to 1 m.
    world.setVelocity(pinned, {0, 5, 1});
    run(50);
    // Half g t squared over 50 steps, one second, is 4.905 m. Stepping velocity before position
    // gives about 5.00 m, and the tolerance leaves room for that.
    EXPECT_NEAR(world.position(falls).y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(world.position(floats).y, 0.0f, 1e-6f);
    EXPECT_NEAR(world.position(pinned).y, 0.0f, 1e-6f);
    EXPECT_NEAR(world.position(pinned).z, 1.0f, 1e-3f);
    // This ball has been at rest for a second, so the switch must take effect on an idle body too.
    // Ten steps of falling make about 0.2 m.
    world.setUseGravity(floats, true);
    run(10);
    EXPECT_LT(world.position(floats).y, -0.1f);
    EXPECT_TRUE(world.usesGravity(floats));
}

TEST_F(Body, AngularVelocityIsInDegreesAndRotationCanBeFrozen) {
    BodyHandle spinner = ball();
    world.setAngularVelocity(spinner, {0, 90, 0});
    run(50);
    EXPECT_NEAR(world.angularVelocity(spinner).y, 90.0f, 1e-3f);
    // A second at +90 degrees a second about +Y is the rotation euler(0, 90, 0): forward turns right.
    Vector3 forward = world.rotation(spinner) * Vector3::forward();
    EXPECT_LT(Vector3::distance(forward, Vector3::right()), 0.01f);
    EXPECT_LT(Quaternion::angle(world.rotation(spinner), Quaternion::euler(0, 90, 0)), 0.5f);

    BodyHandle locked = ball(false, {5, 0, 0});
    world.setConstraints(locked, kFreezeRotation);
    world.addTorque(locked, {0, 10, 0}, ForceMode::Impulse);
    // Pushes 1 m off centre, which would spin a free body as the torque above would. With rotation
    // frozen only the linear part is left: 10 / 2 = 5 m/s.
    world.addForceAtPosition(locked, {0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    step();
    EXPECT_NEAR(world.angularVelocity(locked).length(), 0.0f, 1e-6f);
    EXPECT_NEAR(world.velocity(locked).z, 5.0f, 1e-4f);  // the push still moves it
}

TEST_F(Body, RotationMeansTheSameToCollidersAsToOurMath) {
    // A rod 4 m long on its own Z, turned by yaw 90: our rotation puts its length along world X.
    BodyDesc d;
    d.useGravity = false;
    d.rotation = Quaternion::euler(0, 90, 0);
    BodyHandle b = world.createBody(d);
    ColliderDesc rod;
    // The offset of 1 along Z shows the sense of the turn. At +90 the rod spans x from -1 to 3;
    // turned the wrong way it would span -3 to 1, and the ray along X would hit at -3.
    rod.shape = ColliderShape::box({0.2f, 0.2f, 4}, {0, 0, 1});
    rod.body = b;
    world.createCollider(rod);
    auto alongX = world.raycast({-10, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(alongX);
    EXPECT_NEAR(alongX->point.x, (d.rotation * Vector3{0, 0, 1}).x - 2, 5e-3f);  // centre (1, 0, 0), half 2
    // Crosses the rod at its centre, x = 1, and meets the thin side: half of 0.2 gives z = -0.1.
    auto alongZ = world.raycast({1, 0, -10}, {0, 0, 1}, 20);
    ASSERT_TRUE(alongZ);
    EXPECT_NEAR(alongZ->point.z, -0.1f, 5e-3f);
    // Read back, the pose is the one given.
    EXPECT_LT(Quaternion::angle(world.rotation(b), d.rotation), 0.01f);
}

TEST_F(Body, OffCentrePushSpinsTheBody) {
    BodyHandle b = ball();
    // The torque is the arm crossed with the push, (0.5,0,0) x (0,0,1) = (0,-0.5,0), hence the
    // negative Y spin. The linear part is the same as for a centred push, 1 / 2 = 0.5 m/s.
    world.addForceAtPosition(b, {0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    step();
    // About -Y: a push forward on the right-hand side turns it to the left.
    EXPECT_LT(world.angularVelocity(b).y, -1.0f);
    EXPECT_NEAR(world.velocity(b).z, 0.5f, 1e-4f);
    // Takes a world point, so the body's position is added; the ball has already moved during the
    // step. Spin about -Y carries this side forward, on top of the body's own speed.
    Vector3 rim = world.pointVelocity(b, world.position(b) + Vector3{0.5f, 0, 0});
    EXPECT_GT(rim.z, world.velocity(b).z);
}

TEST_F(Body, DragSlowsByOnePlusDragTimesStep) {
    BodyHandle b = ball();
    world.setDrag(b, 2.0f, 0.0f);
    world.setVelocity(b, {10, 0, 0});
    step();
    // 10 / 1.04 = 9.615. Multiplying by 1 - 0.04 would give 9.6, which the tolerance is tight
    // enough to reject.
    EXPECT_NEAR(world.velocity(b).x, 10 / (1 + 2 * kStep), 1e-3f);
}

TEST_F(Body, TeleportKeepsVelocityAndMovesItsTriggersAlong) {
    BodyHandle b = ball();
    ColliderDesc aura;
    aura.body = b;
    aura.shape = ColliderShape::sphere(2);
    aura.isTrigger = true;
    world.createCollider(aura);
    world.setVelocity(b, {1, 0, 0});
    world.teleport(b, {20, 0, 0}, Quaternion::euler(0, 90, 0));
    EXPECT_NEAR(world.velocity(b).x, 1.0f, 1e-6f);
    // This probe spans z from 1.7 to 1.9, outside the 0.5 m ball but inside the 2 m aura, so
    // exactly one hit is the trigger. No step has run yet: teleport moves the colliders at once.
    EXPECT_EQ(world.overlapSphere({20, 0, 1.8f}, 0.1f, 4, kAllLayers, TriggerQuery::Collide).size(), 1u);
    EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 1.0f, 4, kAllLayers, TriggerQuery::Collide).empty());
    step();
    // 1 m/s for one 0.02 s step. The velocity stays along world X although the body was turned by
    // 90 degrees.
    EXPECT_NEAR(world.position(b).x, 20.02f, 1e-4f);
    EXPECT_NEAR(Quaternion::angle(world.rotation(b), Quaternion::euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(Body, KinematicBodyIgnoresForcesAndVelocity) {
    BodyHandle b = ball();
    world.setKinematic(b, true);
    // On a dynamic ball this impulse alone would add 50 m/s, so any leak would show at once.
    world.addForce(b, {100, 0, 0}, ForceMode::Impulse);
    world.setVelocity(b, {5, 0, 0});
    run(5);
    EXPECT_NEAR(world.position(b).x, 0.0f, 1e-6f);
    EXPECT_TRUE(world.isKinematic(b));
}

TEST_F(Body, StaleAndBadCallsAreLoggedAndHarmless) {
    BodyHandle b = ball();
    world.destroyBody(b);
    // Opened after the valid destroy, so the counts cover bad calls only: setVelocity, position
    // and the second destroyBody make the three stale ones.
    log::Capture capture;
    world.setVelocity(b, {1, 0, 0});
    EXPECT_EQ(world.position(b), Vector3{});
    world.destroyBody(b);
    world.addForce(BodyHandle{}, {1, 0, 0});
    EXPECT_EQ(capture.count("stale body handle"), 3);
    EXPECT_EQ(capture.count("null body handle"), 1);

    BodyDesc d;
    d.mass = -1;
    // A bad mass is replaced by 1 and the body is still made, whereas the infinite position
    // further down refuses the body and returns a null handle.
    BodyHandle c = world.createBody(d);
    // It takes the freed slot with a new generation; the old handle still reads as gone.
    EXPECT_EQ(c.index, b.index);
    EXPECT_NE(c, b);
    EXPECT_FALSE(world.isValid(b));
    EXPECT_TRUE(capture.contains(log::Level::Error, "mass must be above 0"));
    EXPECT_FLOAT_EQ(world.mass(c), 1.0f);
    world.setVelocity(c, {NAN, 0, 0});
    EXPECT_TRUE(capture.contains(log::Level::Error, "not a finite velocity"));
    // Put right again so that the position is the only thing wrong with the next description.
    d.mass = 1;
    d.position = {INFINITY, 0, 0};
    EXPECT_TRUE(world.createBody(d).isNull());
    world.step(0);
    world.step(NAN);
    EXPECT_EQ(capture.count("step needs a positive"), 2);
    // Refused steps do not count, and no valid step has run in this test.
    EXPECT_EQ(world.stepCount(), 0u);
}

}  // namespace
}  // namespace silk::test
