// The layer collision matrix, and the settings file it comes from.

#include "engine/data/assets.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_fixture.h"

namespace silk::test {
namespace {

// Default settings stand in when the file does not load, because the fixture's constructor needs a
// value before a test body can assert. GameFileNamesTheLayersAndTagsScenesUse is where a failed
// load is reported as such.
PhysicsSettings gameLayers() {
    auto s = PhysicsSettings::loadFile(std::string(SILK_SOURCE_ASSET_DIR) + "/settings/physics.json");
    return s ? *s : PhysicsSettings();
}

// Runs the shared physics fixture on the game's own layer matrix instead of default settings, so
// these tests depend on the pairs written in physics.json.
class Layers : public PhysicsTest {
protected:
    Layers() : PhysicsTest(gameLayers()) {}
    int id(const char* name) const { return world.settings().findLayer(name); }
};

// Each case drops a ball through a trigger zone onto a floor, both on the same layer. The zone
// spans y 0.75 to 1.25 and the floor's top is at 0; the ball's lowest point starts at 1.75, clear
// of both, so each enter has to come from the fall.
TEST_F(Layers, MatrixDecidesWhoCollidesAndWhoMeetsTriggers) {
    struct Case {
        const char* mover;
        const char* floor;
        bool collide;
    };
    const Case cases[] = {
        {"Default", "Default", true}, {"Prop", "Ground", true}, {"Web", "Enemy", true},
        {"Web", "Player", false},     {"Web", "Web", false},    {"UI", "Ground", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mover) + " over " + c.floor);
        PhysicsWorld& w = world;
        ColliderHandle floor = addStatic({0, -0.5f, 0}, ColliderShape::box({4, 1, 4}), id(c.floor));
        ColliderHandle zone = addStatic({0, 1, 0}, ColliderShape::box({4, 0.5f, 4}), id(c.floor), true);
        BodyHandle b = addBody({0, 2, 0}, ColliderShape::sphere(0.25f), id(c.mover));
        // 80 steps of 0.02 s are 1.6 s. A ball that meets nothing falls about 12 m in that time,
        // far past the -1 checked below, while one that collides lands early and has time to
        // settle.
        auto events = run(80);
        EXPECT_EQ(count(events, ContactEventType::CollisionEnter), c.collide ? 1 : 0);
        EXPECT_EQ(count(events, ContactEventType::TriggerEnter), c.collide ? 1 : 0);
        if (c.collide) {
            // At rest the centre is one radius above the floor's top at 0.
            EXPECT_NEAR(w.position(b).y, 0.25f, 0.02f);
        } else {
            EXPECT_LT(w.position(b).y, -1.0f);
        }
        w.destroyBody(b);
        w.destroyCollider(floor);
        w.destroyCollider(zone);
        // All cases share one world, so it must be emptied before the next one. The query takes in
        // every layer and triggers too, and its radius of 100 also covers a ball that fell through
        // the floor.
        auto leftover = w.overlapSphere({0, 0, 0}, 100, 8, kAllLayers, TriggerQuery::Collide);
        for (ColliderHandle h : leftover) w.destroyCollider(h);  // the ball stayed as a static collider
    }
}

TEST_F(Layers, CompoundChildrenCollideByTheirOwnLayers) {
    addGround(id("Ground"));
    BodyDesc bd;
    bd.position = {0, 1, 0};
    // Both boxes hang off centre, the second one a metre to the side. Without rotation the body
    // stays upright, so its resting height follows from the offsets alone.
    bd.constraints = kFreezeRotation;
    BodyHandle b = world.createBody(bd);
    ColliderDesc foot;
    foot.body = b;
    // The underside is 0.5 + 0.1 = 0.6 below the body's origin, which gives the resting height
    // expected at the end.
    foot.shape = ColliderShape::box({0.2f, 0.2f, 0.2f}, {0, -0.5f, 0});
    foot.layer = id("Default");
    ColliderHandle footC = world.createCollider(foot);
    ColliderDesc ghost = foot;
    // Its underside is 1.0 below the origin, level with the ground's top at the starting height of
    // 1. If this box collided, the body would stay at 1.0 instead of sinking to 0.6.
    ghost.shape = ColliderShape::box({0.2f, 0.2f, 0.2f}, {1, -0.9f, 0});  // lower, but on a layer that passes
    ghost.layer = id("UI");
    world.createCollider(ghost);

    auto events = run(100);
    // Fatal on purpose: the next line reads events[0], which must exist.
    ASSERT_EQ(count(events, ContactEventType::CollisionEnter), 1);
    EXPECT_EQ(events[0].colliderA, footC);
    EXPECT_NEAR(world.position(b).y, 0.6f, 0.02f);  // standing on the foot, the ghost sunk into the floor
}

TEST_F(Layers, ChangingTheMatrixAtRunTimeDropsARestingBody) {
    addGround(id("Ground"));
    BodyHandle b = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}), id("Prop"));
    run(200);
    // The body has to be asleep here, otherwise the fall below would not show that a matrix change
    // also reaches sleeping bodies.
    ASSERT_TRUE(world.isSleeping(b));
    world.setLayerCollision(id("Prop"), id("Ground"), false);
    // 30 steps are 0.6 s, enough for a free fall of nearly 1.8 m from 0.5, well below the ground's
    // top.
    auto events = run(30);
    EXPECT_LT(world.position(b).y, 0.0f);
    EXPECT_EQ(count(events, ContactEventType::CollisionExit), 1);  // a real separation, so it is told
    EXPECT_FALSE(world.settings().collides(id("Prop"), id("Ground")));
}

TEST_F(Layers, MovingAColliderToAnotherLayer) {
    ColliderHandle ground = addGround(id("Ground"));
    BodyHandle b = addBody({0, 0.5f, 0}, ColliderShape::box({1, 1, 1}), id("Web"));
    // The box starts at its resting height, and these steps show that Web stands on Ground. The
    // later fall can then be put down to the layer change alone.
    run(10);
    EXPECT_NEAR(world.position(b).y, 0.5f, 0.02f);
    world.setLayer(ground, id("Web"));  // webs pass through webs
    run(30);
    EXPECT_LT(world.position(b).y, 0.0f);
    EXPECT_EQ(world.layer(ground), id("Web"));
}

TEST(PhysicsSettingsFile, GameFileNamesTheLayersAndTagsScenesUse) {
    auto s = PhysicsSettings::loadFile(std::string(SILK_SOURCE_ASSET_DIR) + "/settings/physics.json");
    ASSERT_TRUE(s.has_value());
    for (const char* name : {"Default", "TransparentFX", "IgnoreRaycast", "Water", "UI", "Player", "Enemy", "Ground",
                             "Web", "Prop", "Boss", "Ragdoll", "Walls"})
        EXPECT_GE(s->findLayer(name), 0) << name;
    for (const char* tag : {"Untagged", "Prop", "Ground", "Projectile", "Finish"}) EXPECT_GE(s->findTag(tag), 0) << tag;
    // Index 0 matters because the fixture's helpers put colliders on layer 0 unless told
    // otherwise.
    EXPECT_EQ(s->findLayer("Default"), 0);
    EXPECT_FALSE(s->collides(s->findLayer("UI"), s->findLayer("Default")));
    EXPECT_TRUE(s->collides(s->findLayer("Ragdoll"), s->findLayer("Ragdoll")));
    // A mask holds one bit per layer, at the position of the layer's index, so two names give two
    // bits.
    LayerMask ground = s->mask({"Ground", "Walls"});
    EXPECT_EQ(ground, (LayerMask(1) << s->findLayer("Ground")) | (LayerMask(1) << s->findLayer("Walls")));
    EXPECT_EQ(s->defaultRaycastMask() & (LayerMask(1) << s->findLayer("IgnoreRaycast")), 0u);
    EXPECT_NEAR(s->gravity.y, -9.81f, 1e-6f);
}

TEST(PhysicsSettingsFile, WildcardAndMasks) {
    // The indices follow the list: Default 0, A 1, B 2. The wildcard pair clears A against every
    // layer, itself included, and leaves the other pairs alone.
    auto s = PhysicsSettings::fromJson(R"({"layers": ["Default", "A", "B"], "ignoredCollisions": [["A", "*"]]})", "t");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->collides(1, 0));
    EXPECT_FALSE(s->collides(1, 1));
    // Asked with A second, this shows that an ignored pair counts in both orders.
    EXPECT_FALSE(s->collides(2, 1));
    EXPECT_TRUE(s->collides(2, 0));
    EXPECT_EQ(s->collisionMask(1), 0u);
    EXPECT_EQ(s->tagCount(), 1);  // "Untagged" when none are listed
    log::Capture capture;
    // A is index 1, so its bit is 1 << 1 = 2. The unknown name adds no bit and is logged as an
    // error, and the known one still counts.
    EXPECT_EQ(s->mask({"A", "Nope"}), 2u);
    EXPECT_TRUE(capture.contains(log::Level::Error, "unknown layer \"Nope\""));
}

TEST(PhysicsSettingsFile, BadFilesAreRefusedWithTheReason) {
    std::string many = R"({"layers": [)";
    // Builds L0 to L32, 33 names and so one more than the limit; the comma is left out before the
    // first.
    for (int i = 0; i < 33; ++i) many += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    many += "]}";
    struct Case {
        std::string text;
        const char* message;
    };
    // Each message is a fragment the error log must contain. Places count up to where the parser
    // stopped: in the 1e400 case the number ends at byte 21. That number is too large for a double
    // and fails in the parser, while 1e39 and -1e300 parse and are refused afterwards for not
    // fitting a float.
    const Case cases[] = {
        // Broken text: the parser's place and reason, not just that it failed.
        {"{", "bad.json: not valid JSON: parse error at line 1, column 2: syntax error while parsing object key"},
        {"{\"layers\": [\"A\"\n  \"B\"]}", "bad.json: not valid JSON: parse error at line 2, column 5"},
        {"", "bad.json: not valid JSON: parse error at line 1, column 1"},
        {"{\"gravity\": " + std::string(1000, '[') + std::string(1000, ']') + "}",
         "bad.json: not valid JSON: nested deeper than"},
        {"[]", "bad.json: not a JSON object"},
        {R"({"layer": []})", "unknown setting \"layer\""},
        {R"({"layers": ["A", "A"]})", "layer \"A\""},
        {R"({"layers": ["A", 3]})", "not a name"},
        {many, "beyond the 32 layers"},
        {R"({"layers": ["A"], "ignoredCollisions": [["A", "B"]]})", "unknown layer \"B\""},
        {R"({"ignoredCollisions": [["Default"]]})", "not a [layer, layer] pair"},
        {R"({"gravity": [0, -9.81]})", "\"gravity\" must be [x, y, z]"},
        // Numbers past what the settings' floats hold: infinity, which no world steps with.
        {R"({"gravity": [0, -1e300, 0]})", "\"gravity\" must be [x, y, z] of finite numbers"},
        {R"({"gravity": [0, 1e400, 0]})", "bad.json: not valid JSON: at byte 21: number overflow parsing '1e400'"},
        {R"({"sleepSpeed": -1})", "\"sleepSpeed\""},
        {R"({"sleepAngularSpeed": 1e39})", "\"sleepAngularSpeed\" must be a finite number"},
        {R"({"tags": ["T", "T"]})", "tag \"T\""},
    };
    log::setEcho(false);
    for (const Case& c : cases) {
        // Only the start of the text is shown, since the deeply nested case is over 2000
        // characters long.
        SCOPED_TRACE(c.text.substr(0, 60));
        // A new capture for each case, so a message from an earlier one cannot satisfy the checks.
        log::Capture capture;
        EXPECT_FALSE(PhysicsSettings::fromJson(c.text, "bad.json").has_value());
        EXPECT_TRUE(capture.contains(log::Level::Error, "bad.json")) << "the file is named";
        EXPECT_TRUE(capture.contains(log::Level::Error, c.message));
    }
    log::Capture capture;
    EXPECT_FALSE(PhysicsSettings::loadFile("/nonexistent/physics.json"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "cannot open /nonexistent/physics.json: No such file or directory"));
    log::setEcho(true);
}

// The project's settings are the asset folder's: a change of folder reads the new folder's file.
TEST(ProjectSettings, FollowTheAssetFolder) {
    // The asset folder is shared by the whole process, so it is put back at the end for the tests
    // that follow.
    const std::string saved = assets::directory();
    const std::string fixtures = std::string(SILK_FIXTURE_DIR) + "/asset_folders/";
    // Going back to the first folder checks that a second change is followed as well as the first.
    // The values -1 and -2 are exact in a float, so they can be compared with plain equality.
    const std::pair<const char*, float> cases[] = {{"first", -1}, {"second", -2}, {"first", -1}};
    for (const auto& [folder, gravity] : cases) {
        SCOPED_TRACE(folder);
        assets::setDirectory(fixtures + folder);
        EXPECT_EQ(PhysicsSystem::projectSettings().gravity.y, gravity);
    }
    assets::setDirectory(saved);
}

}  // namespace
}  // namespace silk::test
