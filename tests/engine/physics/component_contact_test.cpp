// Contact calls through the components: who hears a collision or a trigger, in what order, seen from
// which side, and what handlers may do to the objects involved.

#include "tests/engine/physics/component_fixture.h"

namespace silk::test {

SILK_COMPONENT(ContactLog);

namespace {

using Contacts = ComponentTest;

TEST_F(Contacts, FallingBoxLandsWithOneEnterSeenFromBothSides) {
    load(std::string(kGround) + R"(, {"name": "Box", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 2}},
        {"type": "BoxCollider"}, {"type": "ContactLog"}]})");
    frames(150);  // three seconds: it lands and settles

    auto& box = get<ContactLog>("Box");
    auto& ground = get<ContactLog>("Ground");
    ASSERT_EQ(box.count("collision"), 1);
    ASSERT_EQ(ground.count("collision"), 1);
    const Collision& fromBox = box.entries[0].collision;
    EXPECT_EQ(box.entries[0].other, "Ground");
    EXPECT_EQ(fromBox.collider, &get<BoxCollider>("Ground"));
    EXPECT_EQ(fromBox.thisCollider, &get<BoxCollider>("Box"));
    EXPECT_EQ(fromBox.rigidbody, nullptr);  // the ground is static
    ASSERT_GE(fromBox.contactCount, 1);
    for (int i = 0; i < fromBox.contactCount; ++i) {
        EXPECT_GT(fromBox.contact(i).normal.y, 0.99f);        // from the ground towards the box
        EXPECT_NEAR(fromBox.contact(i).point.y, 0.0f, 0.05f);  // on the ground's top
    }
    // A fall of 2.5 m: about 7 m/s, downward as our velocity minus the ground's.
    EXPECT_NEAR(fromBox.relativeVelocity.y, -7.0f, 0.5f);
    EXPECT_NEAR(fromBox.relativeSpeed(), 7.0f, 0.5f);

    const Collision& fromGround = ground.entries[0].collision;
    EXPECT_EQ(ground.entries[0].other, "Box");
    EXPECT_EQ(fromGround.rigidbody, &get<Rigidbody>("Box"));
    EXPECT_LT(fromGround.contact(0).normal.y, -0.99f);
    EXPECT_NEAR(fromGround.relativeVelocity.y, 7.0f, 0.5f);

    // The simulated pose reached the transform.
    EXPECT_NEAR(object("Box").transform().position().y, 0.5f, 0.02f);
}

TEST_F(Contacts, CompoundChildContactReachesTheChildAndTheBodysObject) {
    // A body whose only collider sits on a child, offset to one side: the body lands on it.
    load(std::string(kGround) + R"(, {"name": "Cart", "position": [0, 2, 0], "components": [
        {"type": "Rigidbody"}, {"type": "ContactLog"}], "children": [
          {"name": "Wheel", "position": [1, 0, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "ContactLog"}]}]})");
    frames(100);

    auto& cart = get<ContactLog>("Cart");
    auto& wheel = get<ContactLog>("Cart/Wheel");
    EXPECT_EQ(cart.count("collision"), 1);
    EXPECT_EQ(wheel.count("collision"), 1);
    EXPECT_EQ(get<SphereCollider>("Cart/Wheel").attachedRigidbody(), &get<Rigidbody>("Cart"));
    // The ground hears the part that hit it, and the body it belongs to.
    auto& ground = get<ContactLog>("Ground");
    ASSERT_EQ(ground.count("collision"), 1);
    EXPECT_EQ(ground.entries[0].other, "Wheel");
    EXPECT_EQ(&ground.entries[0].collision.gameObject(), &object("Cart/Wheel"));
    EXPECT_EQ(ground.entries[0].collision.rigidbody, &get<Rigidbody>("Cart"));
    // The wheel rests on the ground and the body is where the wheel puts it.
    EXPECT_NEAR(object("Cart/Wheel").transform().position().y, 0.25f, 0.03f);
}

// A trigger zone and a ball rolling through it at 5 m/s without gravity.
const char* kZoneAndBall = R"(
    {"name": "Zone", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}, {"type": "ContactLog"}]},
    {"name": "Ball", "position": [-3, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}},
        {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "ContactLog"}]})";

TEST_F(Contacts, TriggerReportsEnterStayExitInOrderToBothObjects) {
    load(kZoneAndBall);
    get<Rigidbody>("Ball").setVelocity({5, 0, 0});
    frames(60);

    for (const char* path : {"Zone", "Ball"}) {
        auto& log = get<ContactLog>(path);
        EXPECT_EQ(log.sequence(), "enter stay exit") << path;
        EXPECT_EQ(log.count("enter"), 1) << path;
        EXPECT_NEAR(log.count("stay"), 25, 2) << path;  // 2.5 m inside at 0.1 m a step
        EXPECT_EQ(log.count("collision"), 0) << path;
    }
    EXPECT_EQ(get<ContactLog>("Zone").entries[0].other, "Ball");
    EXPECT_EQ(get<ContactLog>("Ball").entries[0].other, "Zone");
    EXPECT_NEAR(object("Ball").transform().position().x, 3.0f, 0.01f);  // nothing stopped it
}

TEST_F(Contacts, NothingIsHeardAfterTheColliderIsDisabled) {
    // Table: which collider goes, and how.
    struct Case {
        const char* name;
        std::function<void(Contacts&)> remove;
    };
    const Case cases[] = {
        {"zone collider disabled", [](Contacts& t) { t.get<BoxCollider>("Zone").setEnabled(false); }},
        {"ball collider disabled", [](Contacts& t) { t.get<SphereCollider>("Ball").setEnabled(false); }},
        {"ball object deactivated", [](Contacts& t) { t.object("Ball").setActive(false); }},
        {"ball body disabled", [](Contacts& t) { t.get<Rigidbody>("Ball").setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        load(kZoneAndBall);
        object("Ball").transform().setPosition({0, 0, 0});
        frames(3);
        auto& zone = get<ContactLog>("Zone");
        EXPECT_EQ(zone.sequence(), "enter stay");
        EXPECT_EQ(zone.count("stay"), 3);

        c.remove(*this);
        zone.entries.clear();
        get<ContactLog>("Ball").entries.clear();
        frames(10);
        // Silently: no exit either, on either side. (A ball whose body alone went is a static
        // collider now, and a static collider does not meet a static trigger.)
        EXPECT_TRUE(zone.entries.empty()) << zone.sequence();
        EXPECT_TRUE(get<ContactLog>("Ball").entries.empty());
    }
}

TEST_F(Contacts, ReenabledTriggerStartsAfresh) {
    load(kZoneAndBall);
    object("Ball").transform().setPosition({0, 0, 0});
    frames(2);
    auto& zone = get<ContactLog>("Zone");
    get<BoxCollider>("Zone").setEnabled(false);
    frames(2);
    get<BoxCollider>("Zone").setEnabled(true);
    frames(2);
    EXPECT_EQ(zone.sequence(), "enter stay enter stay");
}

TEST_F(Contacts, DestroyingTheOtherObjectInAHandlerIsSafe) {
    // Two crates land on a plank; the first contact the left crate hears destroys the plank.
    load(std::string(kGround) + R"(,
        {"name": "Plank", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [6, 0.2, 2]}}, {"type": "ContactLog"}]},
        {"name": "Left", "position": [-2, 2, 0], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactLog"}]},
        {"name": "Right", "position": [2, 2, 0], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactLog"}]})");
    auto& left = get<ContactLog>("Left");
    int destroyed = 0;
    left.onCollision = [&](const Collision& c) {
        if (c.gameObject().name() != "Plank") return;
        ++destroyed;
        world->destroy(&c.gameObject());
        world->destroy(&c.gameObject());  // twice is harmless too
    };
    size_t before = Object::liveCount();
    frames(100);

    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world->findByPath("Plank"), nullptr);
    EXPECT_LT(Object::liveCount(), before);
    // Both crates fell on through where the plank was and came to rest on the ground.
    EXPECT_NEAR(object("Left").transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(object("Right").transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(get<ContactLog>("Right").entries.back().other, "Ground");
}

TEST_F(Contacts, DeactivatingTheOtherSideInAHandlerSilencesIt) {
    // Each event reaches the trigger's side first, then the collider in it. Whoever hears the enter
    // switches the other object off: what the other had not heard by then, it never hears.
    struct Case {
        const char* handler;
        const char* zoneHears;
        const char* ballHears;
    };
    const Case cases[] = {{"Zone", "enter", ""}, {"Ball", "enter", "enter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        restart();
        load(kZoneAndBall);
        object("Ball").transform().setPosition({0, 0, 0});
        GameObject* other = &object(std::string(c.handler) == "Zone" ? "Ball" : "Zone");
        get<ContactLog>(c.handler).onEnter = [other](Collider&) { other->setActive(false); };
        frames(5);
        EXPECT_EQ(get<ContactLog>("Zone").sequence(), c.zoneHears);
        EXPECT_EQ(get<ContactLog>("Ball").sequence(), c.ballHears);
    }
}

TEST_F(Contacts, AnObjectDestroyedInOneStepIsGoneForTheRestOfTheFrame) {
    load(kZoneAndBall);
    get<Rigidbody>("Ball").setVelocity({5, 0, 0});
    auto& zone = get<ContactLog>("Zone");
    zone.onEnter = [&](Collider& other) { world->destroy(&other.gameObject()); };
    // Long frames: five physics steps each, so the steps after the destroying one run before the
    // object is really gone at the end of the frame.
    for (int i = 0; i < 20 && world->findByPath("Ball"); ++i) world->frame(0.1f);
    EXPECT_EQ(world->findByPath("Ball"), nullptr);
    EXPECT_EQ(zone.sequence(), "enter");
}

}  // namespace
}  // namespace silk::test
