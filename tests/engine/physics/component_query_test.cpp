// Rays and overlaps from game code, layer masks as scene fields.

#include "tests/engine/physics/component_fixture.h"

namespace silk::test {
namespace {

// A holder for a mask read from a scene.
class MaskHolder : public Component {
public:
    // Loaded from a JSON list of layer names, as the Aim object in kRange does. The load-error
    // test further down feeds this same field an unknown name, a bare string and a number.
    Layers mask;
    static void describe(Describe<MaskHolder>& d) { d.field("mask", &MaskHolder::mask); }
};
SILK_COMPONENT(MaskHolder);

using Queries = ComponentTest;

// Along +X from the origin: a trigger at 2, an enemy at 4 and a wall at 8; a ball on a body at 12.
const char* kRange = R"(
    {"name": "Sensor", "position": [2, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
    {"name": "Enemy", "layer": "Enemy", "position": [4, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "layer": "Walls", "position": [8, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Ball", "layer": "Prop", "position": [12, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]},
    {"name": "Aim", "components": [{"type": "MaskHolder", "fields": {"mask": ["Walls", "Prop"]}}]})";

// Expected distances run to the near surface, not to the object's centre. The default box and
// sphere both reach 0.5 from their object, so Enemy at 4 is hit at 3.5 and Ball at 12 is hit at
// 11.5.
TEST_F(Queries, RaycastRespectsLengthLayersAndTriggers) {
    load(kRange);
    frames(1);
    struct Case {
        const char* name;
        float length;
        LayerMask mask;
        TriggerQuery triggers;
        const char* hits;  // nullptr: nothing
        float distance;
    };
    const LayerMask all = kAllLayers;
    // This mask has been through the scene loader, so the case that uses it covers the field and
    // the ray together. It holds Walls and Prop but not Enemy, which is why the ray goes on to the
    // wall at 7.5.
    const LayerMask wallsAndProps = get<MaskHolder>("Aim").mask;
    const Case cases[] = {
        {"nearest solid, trigger skipped", 100, all, TriggerQuery::Ignore, "Enemy", 3.5f},
        {"trigger seen when asked", 100, all, TriggerQuery::Collide, "Sensor", 1.5f},
        {"too short to reach", 3.4f, all, TriggerQuery::Ignore, nullptr, 0},
        {"just long enough", 3.6f, all, TriggerQuery::Ignore, "Enemy", 3.5f},
        {"mask from the scene skips the enemy", 100, wallsAndProps, TriggerQuery::Ignore, "Wall", 7.5f},
        {"props only", 100, Layers::of({"Prop"}), TriggerQuery::Ignore, "Ball", 11.5f},
        {"no layer", 100, 0, TriggerQuery::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        bool found = Physics::raycast({0, 0, 0}, {1, 0, 0}, c.length, c.mask, hit, c.triggers);
        // An assertion rather than an expectation, because the lines below follow hit.collider. A
        // mismatch ends the whole test, not just this case.
        ASSERT_EQ(found, c.hits != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.hits);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along unit +X, so the x of the hit point equals
        // the distance.
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
    RayHit ball;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, Layers::of({"Prop"}), ball));
    // Compared by address: the hit must lead back to the very component in the scene, not to an
    // equal one.
    EXPECT_EQ(ball.rigidbody, &get<Rigidbody>("Ball"));
    EXPECT_EQ(&ball.transform(), &object("Ball").transform());

    auto everything = Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 100, kAllLayers);
    ASSERT_EQ(everything.size(), 3u);  // nearest first, the trigger left out
    EXPECT_EQ(everything[0].collider->gameObject().name(), "Enemy");
    EXPECT_EQ(everything[2].collider->gameObject().name(), "Ball");
}

TEST_F(Queries, DisabledCollidersAndInactiveObjectsAreNotSeen) {
    load(kRange);
    frames(1);
    // No frame runs between this change and the next ray, so disabling a collider has to take it
    // out of queries at once.
    get<BoxCollider>("Enemy").setEnabled(false);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // This switches off the whole object instead of one component. The enemy's collider is still
    // disabled, so the ball is the only solid left on the ray.
    object("Wall").setActive(false);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ball");
}

TEST_F(Queries, OverlapSphereFindsCollidersOnTheMaskedLayers) {
    load(kRange);
    frames(1);
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name());
        // Sorted so that the comparisons do not depend on the order in which the overlap reports
        // colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    // The sphere covers x from 1.8 to 4.2 and so touches both Sensor (1.5 to 2.5) and Enemy (3.5
    // to 4.5). Sensor is missing here only because triggers are ignored by default.
    EXPECT_EQ(names(Physics::overlapSphere({3, 0, 0}, 1.2f)), (V{"Enemy"}));
    EXPECT_EQ(names(Physics::overlapSphere({3, 0, 0}, 1.2f, kAllLayers, TriggerQuery::Collide)), (V{"Enemy", "Sensor"}));
    // Radius 5 around x = 8 reaches from 3 to 13, which takes in all three solids but stops short
    // of Sensor, whose far side is at 2.5.
    EXPECT_EQ(names(Physics::overlapSphere({8, 0, 0}, 5)), (V{"Ball", "Enemy", "Wall"}));
    EXPECT_EQ(names(Physics::overlapSphere({8, 0, 0}, 5, Layers::of({"Walls"}))), (V{"Wall"}));
    // Into a buffer no larger than the caller wants.
    Collider* two[2] = {};
    // Three colliders match, as shown above, but the buffer holds two. The result counts what was
    // written, not what could have been found.
    EXPECT_EQ(Physics::overlapSphere({8, 0, 0}, 5, std::span<Collider*>(two)), 2);
}

TEST_F(Queries, LayerNamesComeFromTheProjectSettings) {
    EXPECT_EQ(Layers::nameToLayer("Default"), 0);
    EXPECT_EQ(Layers::nameToLayer("Enemy"), physics->settings().findLayer("Enemy"));
    EXPECT_EQ(Layers::layerToName(Layers::nameToLayer("Walls")), "Walls");
    // Check for -1 before shifting by a layer number, since shifting by a negative count is
    // undefined in C++.
    EXPECT_EQ(Layers::nameToLayer("Nowhere"), -1);
    log::Capture capture;
    Layers mask = Layers::of({"Enemy", "Nowhere"});
    // The unknown name adds no bit and is logged, while the known one still counts. A mask in a
    // scene is stricter: there one unknown name fails the load.
    EXPECT_EQ(LayerMask(mask), LayerMask(1) << Layers::nameToLayer("Enemy"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "Nowhere"));
    // The default ray mask leaves out IgnoreRaycast and nothing else.
    EXPECT_EQ(Physics::defaultRaycastLayers(), kAllLayers & ~(LayerMask(1) << Layers::nameToLayer("IgnoreRaycast")));
}

TEST_F(Queries, BadMasksInASceneAreLoadErrors) {
    struct Case {
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {R"(["Enemy", "Nowhere"])", "unknown layer \"Nowhere\""},
        {R"("Enemy")", "list of layer names"},
        {R"(-1)", "list of layer names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LoadReport report;
        // The value is spliced in as raw text, so each case must be complete JSON by itself.
        // Otherwise the parser would fail before the mask field was ever read.
        auto scene = loadSceneText(std::string(R"({"objects": [{"name": "Aim", "components": [{"type": "MaskHolder",
            "fields": {"mask": )") + c.value + "}}]}]}", "bad.json", "Bad", report);
        EXPECT_FALSE(scene);
        EXPECT_NE(report.summary().find(c.message), std::string::npos) << report.summary();
        EXPECT_NE(report.summary().find("mask"), std::string::npos) << report.summary();
    }
}

TEST_F(Queries, NoPhysicsMeansNothingIsHit) {
    World bare;  // current now, and without a physics system
    RayHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, hit));
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 10).empty());
    // Confirms the premise of the two checks above: this world really has no physics system to
    // ask.
    EXPECT_EQ(PhysicsSystem::find(bare), nullptr);
}

}  // namespace
}  // namespace silk::test
