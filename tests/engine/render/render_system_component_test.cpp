// The render system: which camera the world is seen through, lights and environment, overlays, the
// work per frame following the renderers rather than the scene, and renderer swaps.
#include "engine/render/render_system.h"

#include <algorithm>
#include <vector>

#include "engine/render/components/light.h"
#include "engine/render/components/scene_lighting.h"
#include "engine/render/null_renderer.h"
#include "tests/engine/render/component_world.h"

namespace silk {
namespace {

using RenderSystemTest = testing::ComponentWorld;

// Each case builds its own World, so a camera left from an earlier row can't be picked in a later
// one. The table's index is the creation order, which is the order "first" refers to; a camera
// counts only if both its component is enabled and its object is active.
TEST_F(RenderSystemTest, MainCameraIsTheFirstEnabledFlaggedOneElseTheFirstEnabled) {
    struct Cam {
        bool main, enabled, active;
    };
    struct Case {
        const char* name;
        std::vector<Cam> cams;
        int expected;  // index, -1 for none
    };
    const Case cases[] = {
        {"only camera", {{false, true, true}}, 0},
        {"flag wins over order", {{false, true, true}, {true, true, true}}, 1},
        {"first of two flagged", {{true, true, true}, {true, true, true}}, 0},
        {"flagged but disabled", {{true, false, true}, {false, true, true}}, 1},
        {"flagged but inactive", {{false, true, true}, {true, true, false}}, 0},
        {"none enabled", {{true, false, true}, {false, true, false}}, -1},
    };
    for (const Case& c : cases) {
        World w;
        std::vector<CameraComponent*> cams;
        for (size_t i = 0; i < c.cams.size(); ++i) {
            GameObject* g = w.createObject("Cam" + std::to_string(i));
            g->transform().setPosition({static_cast<float>(i), 1, -5});
            auto* cam = g->addComponent<CameraComponent>();
            cam->main = c.cams[i].main;
            // Field of view and x position both follow the index, so camera 1 has 41 degrees and
            // stands at x = 1. The checks on the last frame can then tell whose view was really
            // used, apart from which pointer was reported.
            cam->fieldOfView = 40.0f + static_cast<float>(i);
            cam->setEnabled(c.cams[i].enabled);
            g->setActive(c.cams[i].active);
            cams.push_back(cam);
        }
        RenderSystem& rs = RenderSystem::of(w);
        w.frame(kFrame);
        // An expected index of -1 becomes a null pointer here, before it could be used to index
        // the list.
        CameraComponent* want = c.expected < 0 ? nullptr : cams[c.expected];
        EXPECT_EQ(rs.mainCamera(), want) << c.name;
        EXPECT_EQ(CameraComponent::current(), want) << c.name;
        if (want) {
            EXPECT_FLOAT_EQ(rs.lastFrame().camera.fieldOfView, want->fieldOfView) << c.name;
            EXPECT_EQ(rs.lastFrame().camera.position, want->transform().position()) << c.name;
        } else {
            EXPECT_TRUE(rs.lastFrame().meshDraws.empty()) << c.name;
        }
    }
}

// Takes the visit and draw counts of a scene with ten boxes, grows the scene by a thousand objects
// that draw nothing, and expects both counts to stay exactly the same.
TEST_F(RenderSystemTest, WorkPerFrameFollowsTheRenderersNotTheScene) {
    // A component that has nothing to do with rendering, so that merely carrying a component is
    // shown not to get an object visited.
    struct Tag : Component {};
    camera();
    for (int i = 0; i < 10; ++i) box("Box" + std::to_string(i), {static_cast<float>(i), 0, 0});
    frame();
    // Both numbers are copied out before the scene grows, since the next frame replaces them.
    const int visited = rs().visitedLastFrame();
    const size_t draws = drawn().meshDraws.size();
    EXPECT_EQ(draws, 10u);

    // A thousand objects with no rendering components, some nested, some carrying other components.
    GameObject* parent = nullptr;
    for (int i = 0; i < 1000; ++i) {
        // Every tenth object is a root and the next nine hang under it: 1 to 9 under Plain0, 11 to
        // 19 under Plain10. This shows that neither roots nor nested objects add to the work.
        GameObject* g = object("Plain" + std::to_string(i), {}, i % 10 ? (parent ? &parent->transform() : nullptr) : nullptr);
        if (i % 10 == 0) parent = g;
        if (i % 3 == 0) g->addComponent<Tag>();
    }
    frame();
    EXPECT_EQ(rs().visitedLastFrame(), visited);
    EXPECT_EQ(drawn().meshDraws.size(), draws);
}

// Covers a scene with no sun, the choice between two suns, the choice of lamps when there are more
// than fit, and the handover when the chosen sun is switched off.
TEST_F(RenderSystemTest, SunIsTheFirstDirectionalLightAndTheNearestLampsAreLit) {
    camera({0, 0, 0});
    frame();
    EXPECT_EQ(drawn().sun.intensity, 0.0f) << "no directional light: ambient only";

    GameObject* sunObj = object("Sun");
    sunObj->transform().setRotation(Quaternion::euler(90, 0, 0));  // straight down
    auto* sun = sunObj->addComponent<Light>();
    sun->intensity = 0.8f;
    sun->color = Color(1, 0.9f, 0.8f);
    // Neither sun sets a type, so both rely on a new Light being directional. This one is dimmer
    // and created later, which lets the intensity alone show which of the two was taken.
    object("SecondSun")->addComponent<Light>()->intensity = 0.1f;
    // Six lamps at distances 1..6; only the four nearest fit in a frame.
    std::vector<Light*> lamps;
    // The distances are shuffled so that taking the first four created (6, 2, 5, 1) would fail;
    // only sorting by distance from the camera at the origin gives 1 to 4.
    for (int d : {6, 2, 5, 1, 4, 3}) {
        auto* l = object("Lamp" + std::to_string(d), {0, 0, static_cast<float>(d)})->addComponent<Light>();
        l->type = d % 2 ? LightType::Point : LightType::Spot;
        // The range doubles as a label for the lamp: 30 means the one at distance 3, which is odd
        // and so a point light.
        l->range = static_cast<float>(d) * 10;
        lamps.push_back(l);
    }
    frame();
    const Frame& f = drawn();
    EXPECT_FLOAT_EQ(f.sun.intensity, 0.8f);
    EXPECT_EQ(f.sun.color, sun->color);
    EXPECT_NEAR(f.sun.direction.y, -1.0f, 1e-5f);
    ASSERT_EQ(f.spotLightCount, kMaxSpotLights);
    std::vector<float> ranges;
    for (int i = 0; i < f.spotLightCount; ++i) {
        ranges.push_back(f.spotLights[i].range);
        // Gets the distance back from the range to learn the lamp's type: 30 / 10 is 3, odd, so an
        // angle of at least 180 is expected; 20 / 10 is 2, a spot, which must be narrower.
        bool point = static_cast<int>(f.spotLights[i].range / 10) % 2 == 1;
        EXPECT_EQ(f.spotLights[i].angle >= 180.0f, point) << "a point light shines every way";
    }
    // Sorted because the test fixes which lamps are chosen, not the slots they land in.
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<float>{10, 20, 30, 40}));

    sun->setEnabled(false);
    frame();
    EXPECT_FLOAT_EQ(drawn().sun.intensity, 0.1f) << "the next directional light takes over";
}

TEST_F(RenderSystemTest, SceneLightingSetsTheEnvironmentAndItsAbsenceRestoresDefaults) {
    camera();
    auto* env = object("Environment")->addComponent<SceneLighting>();
    env->fog = FogMode::Exponential;
    env->fogDensity = 0.05f;
    env->skyTop = Color::red();
    env->ambientIntensity = 0.3f;
    env->shadows = false;
    frame();
    EXPECT_EQ(drawn().fog.mode, FogMode::Exponential);
    EXPECT_FLOAT_EQ(drawn().fog.density, 0.05f);
    EXPECT_EQ(drawn().sky.top, Color::red());
    EXPECT_FLOAT_EQ(drawn().ambient.intensity, 0.3f);
    EXPECT_FALSE(drawn().shadows.enabled);

    world.destroy(&env->gameObject());
    frame();  // gone at the end of this one
    frame();
    // Compared with freshly made Fog and Sky values, so the test keeps holding if those defaults
    // change.
    EXPECT_EQ(drawn().fog.mode, Fog{}.mode);
    EXPECT_EQ(drawn().sky.top, Sky{}.top);
    EXPECT_TRUE(drawn().shadows.enabled);
}

// Overlays run by ascending order number, and those with equal numbers run as they were added.
// Additions made during a pass wait for the next one.
TEST_F(RenderSystemTest, OverlaysDrawAfterTheWorldInOrderAndMayChangeTheListWhileDrawing) {
    camera();
    box("Box", {});
    std::vector<int> calls;
    calls.reserve(16);
    auto quad = [](Frame& f, float tag) {
        UiQuad q;
        // The tag is stored as the quad's x, so the frame's quad list shows the drawing order
        // independently of the list of calls.
        q.rect = {tag, 0, 1, 1};
        f.uiQuad(q);
    };
    int late = 0;
    int second = 0;
    rs().addOverlay(10, [&](Frame& f) { calls.push_back(10); quad(f, 10); });
    second = rs().addOverlay(5, [&](Frame& f) {
        calls.push_back(5);
        EXPECT_EQ(f.meshDraws.size(), 1u) << "the world is in the frame before any overlay";
        quad(f, 5);
    });
    // Has the same order number as the first overlay but records 11, which makes the tie between
    // the two visible.
    rs().addOverlay(10, [&](Frame& f) {
        calls.push_back(11);
        // The check on late keeps the second frame from adding the overlay again.
        quad(f, 11);
        // Removing itself and another, and adding one, all while the pass runs.
        if (!late) late = rs().addOverlay(0, [&](Frame&) { calls.push_back(0); });
    });
    // Declared before the call because the lambda captures it by reference and reads the id only
    // when it runs, after addOverlay has returned it.
    int self = 0;
    self = rs().addOverlay(20, [&](Frame&) {
        calls.push_back(20);
        rs().removeOverlay(self);
        // The overlay with order 5 has already run in this pass, so its removal shows only in the
        // next frame.
        rs().removeOverlay(second);
    });
    frame();
    EXPECT_EQ(calls, (std::vector<int>{5, 10, 11, 20}));
    // Three quads from four calls: the overlay with order 20 draws nothing.
    ASSERT_EQ(drawn().uiQuads.size(), 3u);
    EXPECT_EQ(drawn().uiQuads[0].rect.x, 5);
    EXPECT_EQ(drawn().uiQuads[2].rect.x, 11);

    calls.clear();
    frame();
    EXPECT_EQ(calls, (std::vector<int>{0, 10, 11})) << "added one runs first by order; removed ones are gone";
}

TEST_F(RenderSystemTest, ScreenshotWithTheNullRendererReportsFailure) {
    camera();
    // The variable may share the namespace's name: before :: only namespaces and types are looked
    // up, so log::Level still resolves.
    log::Capture log;
    // -1 stands for "not called"; the callback turns it into 0 for failure or 1 for success.
    int result = -1;
    rs().requestScreenshot(::testing::TempDir() + "null_shot.png", [&](bool ok) { result = ok; });
    frame();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(log.contains(log::Level::Error, "null_shot.png"));
    result = -1;
    frame();
    EXPECT_EQ(result, -1) << "a request is answered once";
}

TEST_F(RenderSystemTest, ANewRendererGetsFreshHandlesForEveryComponent) {
    camera();
    MeshRenderer* red = box("Red", {}, Color::red());
    // The asset's blue has to win over the box's own red. The other box has only a plain colour,
    // so both ways of getting a material are carried across the swap.
    red->material = MaterialAsset::make(Material(Color::blue()));
    box("Plain", {1, 0, 0}, Color::green());
    frame();
    auto* first = dynamic_cast<NullRenderer*>(&rs().renderer());
    ASSERT_NE(first, nullptr);
    uint32_t oldSerial = rs().serial();

    auto fresh = std::make_unique<NullRenderer>();
    // The raw pointer is taken before the move, because install takes over ownership and leaves
    // fresh empty.
    NullRenderer* second = fresh.get();
    RenderSystem::install(world, std::move(fresh));
    EXPECT_EQ(&rs().renderer(), second);
    EXPECT_NE(rs().serial(), oldSerial);
    frame();
    ASSERT_EQ(drawn().meshDraws.size(), 2u);
    for (const MeshDraw& d : drawn().meshDraws) {
        EXPECT_NE(second->meshInfo(d.mesh), nullptr) << "mesh handle made by the new renderer";
        EXPECT_NE(second->material(d.material), nullptr) << "material handle made by the new renderer";
    }
    // The blue must have been made again in the new renderer from the asset; a handle that is
    // merely valid would not prove that.
    const Material* m = second->material(drawn().meshDraws[0].material);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color, Color::blue());
}

}  // namespace
}  // namespace silk
