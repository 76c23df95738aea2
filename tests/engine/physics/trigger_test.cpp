// Triggers: enter, stay and exit, who meets whom, and what a disabled or removed collider still says.

#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

using Trigger = PhysicsTest;

std::vector<ContactEventType> typesOf(const std::vector<ContactEvent>& events, ColliderHandle trigger) {
    std::vector<ContactEventType> out;
    for (const ContactEvent& e : events)
        if (e.colliderA == trigger) out.push_back(e.type);
    return out;
}

TEST_F(Trigger, BodyPassingThroughReportsEnterStayExitInOrder) {
    world.setGravity({0, 0, 0});
    ColliderHandle zone = addStatic({0, 0, 0}, ColliderShape::box({2, 2, 2}), 0, true, 5);
    ColliderHandle ball;
    BodyHandle b = addBody({-3, 0, 0}, ColliderShape::sphere(0.25f), 0, false, 9, &ball);
    world.setVelocity(b, {5, 0, 0});  // 0.1 m a step: about 25 steps inside

    auto events = run(60);
    auto types = typesOf(events, zone);
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types.front(), ContactEventType::TriggerEnter);
    EXPECT_EQ(types[1], ContactEventType::TriggerStay);  // the first overlapping step stays as well
    EXPECT_EQ(types.back(), ContactEventType::TriggerExit);
    EXPECT_EQ(count(events, ContactEventType::TriggerEnter), 1);
    EXPECT_EQ(count(events, ContactEventType::TriggerExit), 1);
    int stays = count(events, ContactEventType::TriggerStay);
    EXPECT_NEAR(stays, 25, 2);
    EXPECT_EQ(int(types.size()), stays + 2);  // nothing else in between
    const ContactEvent& enter = events.front();
    EXPECT_EQ(enter.colliderB, ball);
    EXPECT_EQ(enter.bodyB, b);
    EXPECT_EQ(enter.userA, 5u);
    EXPECT_EQ(enter.userB, 9u);
    EXPECT_NEAR(world.position(b).x, -3 + 60 * 0.1f, 1e-3f);  // a trigger does not stop anything
}

TEST_F(Trigger, DisabledTriggerReportsNothingMoreAndNoExit) {
    world.setGravity({0, 0, 0});
    ColliderHandle zone = addStatic({0, 0, 0}, ColliderShape::box({2, 2, 2}), 0, true);
    addBody({0, 0, 0}, ColliderShape::sphere(0.25f));
    auto events = run(3);
    EXPECT_EQ(count(events, ContactEventType::TriggerEnter), 1);
    EXPECT_EQ(count(events, ContactEventType::TriggerStay), 3);

    world.setEnabled(zone, false);
    EXPECT_TRUE(run(5).empty());

    world.setEnabled(zone, true);  // switched on again it starts afresh
    events = run(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, ContactEventType::TriggerEnter);
}

TEST_F(Trigger, ColliderDisabledWhileEventsAreHandledDropsItsLaterEvents) {
    world.setGravity({0, 0, 0});
    ColliderHandle zoneA = addStatic({0, 0, 0}, ColliderShape::box({2, 2, 2}), 0, true, 1);
    ColliderHandle zoneB = addStatic({0, 0, 0}, ColliderShape::box({3, 3, 3}), 0, true, 2);
    ColliderHandle ball;
    addBody({0, 0, 0}, ColliderShape::sphere(0.25f), 0, false, 0, &ball);
    world.step(kStep);
    // Four events wait: enter and stay for each zone. The first handler switches the ball off.
    ContactEvent e;
    ASSERT_TRUE(world.pollEvent(e));
    EXPECT_EQ(e.type, ContactEventType::TriggerEnter);
    world.setEnabled(ball, false);
    EXPECT_FALSE(world.pollEvent(e));
    EXPECT_TRUE(run(3).empty());
    (void)zoneA;
    (void)zoneB;
}

TEST_F(Trigger, RemovedBodyGetsNoExitAndItsPendingEventsAreDropped) {
    world.setGravity({0, 0, 0});
    ColliderHandle zone = addStatic({0, 0, 0}, ColliderShape::box({2, 2, 2}), 0, true);
    BodyHandle b = addBody({0, 0, 0}, ColliderShape::sphere(0.25f));
    BodyHandle other = addBody({0.5f, 0, 0}, ColliderShape::sphere(0.1f));
    world.step(kStep);
    ContactEvent e;
    ASSERT_TRUE(world.pollEvent(e));
    world.destroyBody(b);
    std::vector<ContactEvent> rest;
    while (world.pollEvent(e)) rest.push_back(e);
    for (const ContactEvent& r : rest) EXPECT_NE(r.bodyB, b);
    EXPECT_FALSE(rest.empty());  // the other body's events still come
    auto later = run(3);
    for (const ContactEvent& r : later) {
        EXPECT_EQ(r.type, ContactEventType::TriggerStay);
        EXPECT_EQ(r.bodyB, other);
    }
    EXPECT_EQ(later.size(), 3u);
    (void)zone;
}

TEST_F(Trigger, KinematicBodyMeetsStaticTriggerButStaticSolidDoesNot) {
    ColliderHandle zone = addStatic({0, 0, 0}, ColliderShape::box({2, 2, 2}), 0, true);
    addStatic({0, 0, 0}, ColliderShape::box({0.5f, 0.5f, 0.5f}));  // static solid inside: no event
    BodyHandle k = addBody({-3, 0, 0}, ColliderShape::box({0.5f, 0.5f, 0.5f}), 0, true);
    std::vector<ContactEvent> events;
    for (int i = 1; i <= 30; ++i) {
        world.moveTo(k, {-3.0f + i * 0.1f, 0, 0}, {});
        auto e = step();
        events.insert(events.end(), e.begin(), e.end());
    }
    EXPECT_EQ(count(events, ContactEventType::TriggerEnter), 1);
    for (const ContactEvent& e : events) EXPECT_EQ(e.colliderA, zone);
}

TEST_F(Trigger, SleepingBodyInsideTriggerKeepsStaying) {
    addGround();
    addStatic({0, 0.5f, 0}, ColliderShape::box({3, 3, 3}), 0, true);
    BodyHandle b = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}));
    run(200);
    ASSERT_TRUE(world.isSleeping(b));
    auto events = run(10);
    EXPECT_EQ(count(events, ContactEventType::TriggerStay), 10);
    EXPECT_EQ(count(events, ContactEventType::TriggerExit), 0);
}

TEST_F(Trigger, TriggerOnABodyFollowsItAndIgnoresItsOwnColliders) {
    world.setGravity({0, 0, 0});
    BodyHandle carrier = addBody({0, 0, 0}, ColliderShape::sphere(0.5f));
    ColliderDesc d;
    d.shape = ColliderShape::sphere(1.5f);
    d.body = carrier;
    d.isTrigger = true;
    ColliderHandle aura = world.createCollider(d);
    ColliderHandle target = addStatic({6, 0, 0}, ColliderShape::box({1, 1, 1}), 0, false, 3);
    world.setVelocity(carrier, {5, 0, 0});

    int enters = 0;
    for (int i = 0; i < 45; ++i) {
        for (const ContactEvent& e : step()) {
            // The carrier's own sphere never meets its aura; only the box does.
            EXPECT_TRUE(e.colliderA == aura && e.colliderB == target);
            if (e.type == ContactEventType::TriggerEnter) {
                ++enters;
                EXPECT_NEAR(world.position(carrier).x, 6 - 0.5f - 1.5f, 0.25f);
            }
        }
    }
    EXPECT_EQ(enters, 1);
}

TEST_F(Trigger, StaticTriggerMovedOntoSleepingBodyIsEntered) {
    addGround();
    BodyHandle b = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}));
    ColliderHandle zone = addStatic({10, 0.5f, 0}, ColliderShape::box({2, 2, 2}), 0, true);
    run(200);
    ASSERT_TRUE(world.isSleeping(b));
    world.setColliderPose(zone, {0, 0.5f, 0}, {});
    auto events = run(1);
    EXPECT_EQ(count(events, ContactEventType::TriggerEnter), 1);
}

// A box and a capsule or a sphere as a trigger pair have a distance of their own: the capsule's
// segment, or the sphere's centre, against the box, whose edges are rounded by its margin. One
// kinematic round shape goes through the placements in turn, each judged after one step, so the
// enters and exits between them are checked as well. Either shape can be the trigger, and either can
// come first in the pair.
TEST_F(Trigger, BoxAndRoundShapesOverlapExactlyWhereTheirShapesDo) {
    struct Placement {
        const char* what;
        Vector3 at;
        Vector3 turn;    // the round shape's, in degrees
        bool boxTurned;  // the box turned 45 degrees about Y, a corner to +X
        bool capsuleOverlaps, sphereOverlaps;
    };
    // The box is 2 m across at the origin; the capsule 0.25 m round and 1 m long, upright unless
    // turned; the sphere as round.
    const Placement placements[] = {
        {"wholly inside", {0, 0, 0}, {}, false, true, true},
        {"a centimetre off a face", {1.26f, 0, 0}, {}, false, false, false},
        {"a centimetre into a face", {1.24f, 0, 0}, {}, false, true, true},
        {"inside again, lying across", {0, 0.3f, 0}, {0, 0, 90}, false, true, true},
        {"off an edge, though the bounding boxes meet", {1.2f, 0, 1.2f}, {}, false, false, false},
        {"an end dipping over the top face", {0.5f, 1.45f, 0}, {30, 0, 0}, false, true, false},
        {"the end held just clear of the top face", {0.5f, 1.55f, 0}, {30, 0, 0}, false, false, false},
        {"at the turned box's corner", {1.6f, 0, 0}, {}, true, true, true},
        {"clear of the turned box's corner", {1.7f, 0, 0}, {}, true, false, false},
        {"through the turned box, lying along Z", {0, -0.5f, 0}, {90, 0, 0}, true, true, true},
    };
    for (bool sphere : {false, true}) {
        for (bool roundIsTrigger : {false, true}) {
            for (bool boxFirst : {false, true}) {
                SCOPED_TRACE(std::string(sphere ? "sphere" : "capsule") + (roundIsTrigger ? " trigger" : " in a box trigger") +
                             (boxFirst ? ", box made first" : ", box made last"));
                PhysicsWorld w;
                w.setGravity({0, 0, 0});
                ColliderDesc box;
                box.shape = ColliderShape::box({2, 2, 2});
                box.isTrigger = !roundIsTrigger;
                BodyHandle roundBody;
                ColliderHandle round, boxCollider;
                auto makeRound = [&] {
                    BodyDesc bd;
                    bd.isKinematic = true;
                    bd.position = {0, 10, 0};
                    roundBody = w.createBody(bd);
                    ColliderDesc cd;
                    cd.shape = sphere ? ColliderShape::sphere(0.25f) : ColliderShape::capsule(0.25f, 1, 1);
                    cd.body = roundBody;
                    cd.isTrigger = roundIsTrigger;
                    round = w.createCollider(cd);
                };
                if (!boxFirst) makeRound();
                boxCollider = w.createCollider(box);
                if (boxFirst) makeRound();
                w.step(kStep);
                ContactEvent e;
                while (w.pollEvent(e)) ADD_FAILURE() << "the round shape starts far away";

                bool turned = false;
                for (const Placement& p : placements) {
                    if (p.boxTurned != turned) {
                        turned = p.boxTurned;
                        w.setColliderPose(boxCollider, {}, Quaternion::euler({0, turned ? 45.0f : 0.0f, 0}));
                    }
                    w.teleport(roundBody, p.at, Quaternion::euler(p.turn));
                    w.step(kStep);
                    bool stays = false;
                    while (w.pollEvent(e)) {
                        EXPECT_TRUE((e.colliderA == boxCollider && e.colliderB == round) ||
                                    (e.colliderA == round && e.colliderB == boxCollider));
                        stays |= e.type == ContactEventType::TriggerStay;
                    }
                    EXPECT_EQ(stays, sphere ? p.sphereOverlaps : p.capsuleOverlaps) << p.what;
                }
            }
        }
    }
}

}  // namespace
}  // namespace silk::test
