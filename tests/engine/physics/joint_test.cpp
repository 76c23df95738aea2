// Spring joints (between bodies and to the world) and limb joints.

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

// Builds small setups of bodies tied by springs or limb joints, steps the fixture's world, and
// compares where they end up with values worked out by hand. Bodies are created first, since a
// joint description refers to them by handle, and the joint handle is then used to read, change or
// destroy the joint. Most spring tests switch gravity off so that only the spring moves the
// bodies. Those that hang something from a point keep it on and allow for the sag.
class Joints : public PhysicsTest {
protected:
    BodyHandle ball(Vector3 at, float radius = 0.2f) { return addBody(at, ColliderShape::sphere(radius)); }

    // Makes a spring with one rest length by setting both ends of its distance range to the same
    // value, so it pulls when longer and pushes when shorter. Automatic anchoring is off, which
    // leaves both anchors at their defaults instead of keeping the starting distance.
    JointHandle tie(BodyHandle a, BodyHandle b, float spring, float damper, float rest) {
        SpringJointDesc d;
        d.body = a;
        d.connectedBody = b;
        d.autoConfigureConnectedAnchor = false;
        d.spring = spring;
        d.damper = damper;
        d.minDistance = d.maxDistance = rest;
        return world.createSpringJoint(d);
    }

    // Measures between body origins. That equals the length of the spring only while both anchors
    // sit at those origins.
    float gap(BodyHandle a, BodyHandle b) const { return Vector3::distance(world.position(a), world.position(b)); }
};

TEST_F(Joints, SpringBetweenBodiesOscillatesAboutTheRestDistance) {
    world.setGravity({0, 0, 0});
    BodyHandle a = ball({-2, 0, 0}), b = ball({2, 0, 0});
    tie(a, b, 50, 0, 2);
    // Two 1 kg bodies on a 50 N/m spring: angular frequency sqrt(k / reduced mass) = 10 rad/s.
    int crossings = 0;
    float firstCrossing = -1, smallest = 10;
    float previous = gap(a, b) - 2;
    // 150 steps make 3 s. One swing lasts 2 * pi / 10, about 0.63 s, and crosses the rest distance
    // twice, so some nine or ten crossings are due and the bound of 8 leaves a margin.
    for (int i = 1; i <= 150; ++i) {
        step();
        float now = gap(a, b) - 2;
        if ((now < 0) != (previous < 0)) {
            // The post-increment lets only the first crossing store its time. That time is the end
            // of the step, so it can be up to 0.02 s late, which the tolerance of 0.03 below
            // allows for.
            if (crossings++ == 0) firstCrossing = i * kStep;
        }
        smallest = std::min(smallest, gap(a, b));
        previous = now;
    }
    EXPECT_NEAR(firstCrossing, kPi / 2 / 10, 0.03f);  // a quarter period
    EXPECT_GE(crossings, 8);                           // still swinging after three seconds
    EXPECT_LT(smallest, 0.7f);                          // overshoots far past the rest distance
    EXPECT_NEAR(world.position(a).x + world.position(b).x, 0.0f, 1e-3f);  // momentum is kept
}

TEST_F(Joints, DamperSettlesTheBodiesAtTheRestDistance) {
    world.setGravity({0, 0, 0});
    BodyHandle a = ball({-2, 0, 0}), b = ball({2, 0, 0});
    // The damper works on the reduced mass of 0.5 kg, so the swing decays at 4 / (2 * 0.5) = 4 per
    // second. Ten seconds of stepping leave nothing measurable.
    tie(a, b, 50, 4, 2);
    run(500);
    EXPECT_NEAR(gap(a, b), 2.0f, 0.01f);
    EXPECT_NEAR(world.velocity(a).length(), 0.0f, 0.01f);
}

TEST_F(Joints, SpringActsOnlyOutsideItsDistanceRange) {
    world.setGravity({0, 0, 0});
    struct Case {
        float start;
        float low, high;  // where it ends up
    };
    // Range [1, 3]. Inside it nothing pulls; pushed back in, a pair may drift on inside the range.
    const Case cases[] = {{2.0f, 2.0f, 2.0f}, {4.0f, 1.0f, 3.02f}, {0.6f, 0.98f, 3.0f}};
    // Pairs from earlier cases stay in the world, so each new pair is placed 5 m further along z
    // to keep them from touching.
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        BodyHandle a = ball({0, 0, z}, 0.1f), b = ball({c.start, 0, z}, 0.1f);
        z += 5;
        SpringJointDesc d;
        d.body = a;
        d.connectedBody = b;
        d.autoConfigureConnectedAnchor = false;
        d.spring = 40;
        d.damper = 8;
        d.minDistance = 1;
        d.maxDistance = 3;
        world.createSpringJoint(d);
        run(300);
        // The small slack matters for the first case, where the low and high bounds are both
        // exactly 2.
        EXPECT_GE(gap(a, b), c.low - 1e-4f);
        EXPECT_LE(gap(a, b), c.high + 1e-4f);
    }
}

TEST_F(Joints, StiffSpringOnLightBodiesStaysStable) {
    world.setGravity({0, 0, 0});
    BodyHandle a = ball({-1, 0, 0}, 0.05f), b = ball({1, 0, 0}, 0.05f);
    world.setMass(a, 0.01f);
    world.setMass(b, 0.01f);
    // Two 10 g ends have a reduced mass of 5 g. A damper applied as a plain explicit force would
    // change their relative speed by 50 / 0.005 * 0.02 = 200 times its own value in one step and
    // blow up.
    tie(a, b, 100, 50, 0.5f);  // the web's tuning on 10 g ends
    run(100);
    EXPECT_NEAR(gap(a, b), 0.5f, 0.05f);
    EXPECT_LT(world.velocity(a).length(), 0.1f);
}

TEST_F(Joints, NoConnectedBodyTiesToTheWorldPoint) {
    BodyHandle hanging = ball({0, 0, 0});
    SpringJointDesc d;
    d.body = hanging;
    d.autoConfigureConnectedAnchor = false;
    // With no connected body this anchor is a point in the world, not an offset from anything.
    d.connectedAnchor = {0, 5, 0};
    d.spring = 100;
    d.damper = 20;
    JointHandle j = world.createSpringJoint(d);
    ASSERT_TRUE(world.isValid(j));
    run(400);
    // Hangs where the spring carries its weight: 9.81 N / 100 N/m below the point.
    EXPECT_NEAR(world.position(hanging).y, 5 - 0.0981f, 0.005f);
    EXPECT_NEAR(world.position(hanging).x, 0.0f, 1e-4f);
}

TEST_F(Joints, MovingTheOtherEndWakesASleepingBody) {
    BodyHandle hook = addBody({0, 5, 0}, ColliderShape::sphere(0.1f), 0, true);
    BodyHandle weight = ball({0, 4, 0});
    SpringJointDesc d;
    d.body = weight;
    d.connectedBody = hook;
    // Automatic anchoring stays on here, so the spring keeps the weight about a metre below the
    // hook instead of pulling it up to it.
    d.spring = 200;
    d.damper = 30;
    world.createSpringJoint(d);
    run(300);
    // The wake-up check below would prove nothing if the weight had never gone to sleep.
    ASSERT_TRUE(world.isSleeping(weight));
    float restY = world.position(weight).y;
    for (int i = 1; i <= 100; ++i) {
        // Moves the hook 3 cm before each step, which is 1.5 m/s and ends at x = 3. The weight has
        // to follow through the spring alone.
        world.moveTo(hook, {i * 0.03f, 5, 0}, {});
        step();
    }
    EXPECT_FALSE(world.isSleeping(weight));
    run(200);
    EXPECT_NEAR(world.position(weight).x, 3.0f, 0.05f);
    EXPECT_NEAR(world.position(weight).y, restY, 0.05f);
}

TEST_F(Joints, AutomaticConnectedAnchorKeepsTheStartingDistance) {
    world.setGravity({0, 0, 0});
    BodyHandle a = ball({0, 0, 0}), b = ball({3, 0, 0});
    SpringJointDesc d;
    d.body = a;
    d.connectedBody = b;
    d.spring = 40;
    d.damper = 5;
    JointHandle j = world.createSpringJoint(d);
    Vector3 anchor = world.springJoint(j).connectedAnchor;
    // The anchor is expressed relative to b: a starts at 0 and b at 3, so a's place is -3 as seen
    // from b.
    EXPECT_NEAR(anchor.x, -3.0f, 1e-5f);
    world.setVelocity(a, {-4, 0, 0});
    run(400);
    // Only the distance is checked, because the kick gives the pair a momentum that keeps both
    // bodies drifting.
    EXPECT_NEAR(gap(a, b), 3.0f, 0.01f);

    // Turning it off and pointing the anchor at b's centre pulls a onto b.
    d.autoConfigureConnectedAnchor = false;
    d.connectedAnchor = {};
    // Needed for the result below. If the two spheres of radius 0.2 could collide, they would stop
    // 0.4 apart and never get under 0.05.
    d.enableCollision = false;
    world.setSpringJoint(j, d);
    run(400);
    EXPECT_LT(gap(a, b), 0.05f);
}

TEST_F(Joints, TiedBodiesDoNotCollideUnlessAsked) {
    world.setGravity({0, 0, 0});
    // The spheres overlap by half a metre from the start, so the lack of events below can only
    // come from the joint.
    BodyHandle a = ball({0, 0, 0}, 0.5f), b = ball({0.5f, 0, 0}, 0.5f);
    SpringJointDesc d;
    d.body = a;
    d.connectedBody = b;
    JointHandle j = world.createSpringJoint(d);
    EXPECT_TRUE(run(5).empty());
    d.enableCollision = true;
    // The change applies to a live joint, and the overlap that was there all along must now be
    // reported as a new contact.
    world.setSpringJoint(j, d);
    EXPECT_EQ(count(run(5), ContactEventType::CollisionEnter), 1);
    world.destroyJoint(j);
    EXPECT_FALSE(world.isValid(j));
}

TEST_F(Joints, LosingTheConnectedBodyLeavesAPullTowardsWhereItWas) {
    world.setGravity({0, 0, 0});
    BodyHandle a = ball({0, 0, 0}), b = ball({4, 0, 0});
    JointHandle j = tie(a, b, 30, 10, 0);
    world.destroyBody(b);
    ASSERT_TRUE(world.isValid(j));
    EXPECT_TRUE(world.springJoint(j).connectedBody.isNull());
    run(400);
    // It is pulled against b's sphere, which stayed behind as a static collider.
    EXPECT_NEAR(world.position(a).x, 4.0f - 0.4f, 0.01f);
    // Losing the connected body left the joint valid, but losing the body that owns the joint
    // takes the joint with it.
    world.destroyBody(a);
    EXPECT_FALSE(world.isValid(j));
}

TEST_F(Joints, SpringToItselfIsRefusedQuietlyAndDoesNothing) {
    world.setGravity({0, 0, 0});
    BodyHandle a = ball({0, 0, 0});
    log::Capture capture;
    SpringJointDesc d;
    d.body = a;
    d.connectedBody = a;
    d.autoConfigureConnectedAnchor = false;
    // Puts the two ends of the spring a metre apart on the same body. Were it to act, it would
    // have something to pull on and the body could move.
    d.anchor = {1, 0, 0};
    world.createSpringJoint(d);
    EXPECT_TRUE(capture.contains(log::Level::Warning, "itself"));
    run(20);
    EXPECT_NEAR(world.position(a).x, 0.0f, 1e-6f);
}

TEST_F(Joints, BadSpringSettingsAreRefused) {
    BodyHandle a = ball({0, 0, 0});
    log::Capture capture;
    SpringJointDesc d;
    d.body = a;
    d.spring = -1;
    EXPECT_TRUE(world.createSpringJoint(d).isNull());
    // The spring value is put right before the body is cleared, so each refusal has exactly one
    // cause.
    d.spring = 10;
    d.body = {};
    EXPECT_TRUE(world.createSpringJoint(d).isNull());
    EXPECT_TRUE(capture.contains(log::Level::Error, "at least 0"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "null body handle"));
}

TEST_F(Joints, LimbJointHoldsAChainTogetherWithinItsSwingLimit) {
    // Upper and lower arm: the upper one hangs from the world at the shoulder.
    BodyHandle upper = addBody({0, 4.5f, 0}, ColliderShape::capsule(0.1f, 1.0f));
    // The forearm lies along x and its anchor is 0.55 to the left of its centre, which puts the
    // elbow at (0, 4, 0), the lower end of the upper arm.
    BodyHandle lower = addBody({0.55f, 4.0f, 0}, ColliderShape::capsule(0.1f, 1.0f, 0));
    LimbJointDesc shoulder;
    shoulder.body = upper;
    shoulder.anchor = {0, 0.5f, 0};
    shoulder.swingLimit = 30;
    world.createLimbJoint(shoulder);
    LimbJointDesc elbow;
    elbow.body = lower;
    elbow.connectedBody = upper;
    elbow.anchor = {-0.55f, 0, 0};
    elbow.axis = {1, 0, 0};
    elbow.swingLimit = 80;
    world.createLimbJoint(elbow);

    auto events = run(200);
    EXPECT_TRUE(events.empty());  // jointed bones overlap at the elbow without colliding
    Vector3 shoulderNow = world.position(upper) + world.rotation(upper) * Vector3{0, 0.5f, 0};
    EXPECT_LT(Vector3::distance(shoulderNow, {0, 5, 0}), 0.02f);
    Vector3 elbowOnLower = world.position(lower) + world.rotation(lower) * Vector3{-0.55f, 0, 0};
    // The joint was given its anchor only on the lower arm, so this works out the same spot from
    // the upper arm's side. A growing distance between the two means the elbow has come apart.
    Vector3 elbowOnUpper = world.position(upper) + world.rotation(upper) * Vector3{0, -0.5f, 0};
    EXPECT_LT(Vector3::distance(elbowOnLower, elbowOnUpper), 0.03f);
    // The weight of the forearm swings the upper arm, but no further than the shoulder allows.
    Vector3 upperAxis = world.rotation(upper) * Vector3::up();
    // The 3 degrees on top of the limit leave room for the solver, which does not hold the limit
    // exactly.
    EXPECT_LT(Vector3::angle(upperAxis, Vector3::up()), 30.0f + 3.0f);
}

}  // namespace
}  // namespace silk::test
