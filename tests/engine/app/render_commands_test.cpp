// The script commands that need the picture: tap-world taps where the object is seen, screenshot
// writes what was drawn.
#include "engine/app/render_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

namespace silk {
namespace {

// Where the script's finger came down, and how often it lifted, as the game saw it.
struct Recorder final : WorldSystem {
    // Set in SetUp before this system joins the world, because animate dereferences it without a
    // check.
    Input* input = nullptr;
    std::vector<Vector2> presses;
    int releases = 0;
    // Runs inside world.frame, so a finger that comes down adds one entry and one that lifts adds
    // one to the count. A finished tap therefore leaves presses.size() equal to releases.
    void animate(float) override {
        if (input->pointerPressed()) presses.push_back(input->pointerPosition());
        if (input->pointerReleased()) ++releases;
    }
};

// The members are destroyed in reverse order: the runner goes before the world it refers to, and
// the recorder goes last.
class RenderCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        Input::of(world).setScreenSize(540, 960);
        pointer.input = &Input::of(world);
        world.addSystem(&pointer);
        // The same size as the input screen, so a point projected by the camera can be compared
        // directly with the pointer position the game reads.
        RenderSystem::of(world).renderer().setTargetSize(540, 960);
        GameObject* cam = world.createObject("Camera");
        cam->transform().setPosition({0, 3, -10});
        cam->transform().setRotation(Quaternion::euler(10, 0, 0));
        camera = cam->addComponent<CameraComponent>();
        addRenderCommands(runner);
    }
    GameObject* at(const std::string& name, Vector3 p, Transform* parent = nullptr) {
        GameObject* g = world.createObject(name, parent);
        g->transform().setPosition(p);
        return g;
    }
    // Runs the script until it is done (or fails), a frame at a time.
    bool run(const std::string& script, std::string& error) {
        // A script that does not load leaves its message in error, and no frame is played.
        if (!runner.load(script, "test.script", error)) return false;
        // At most 20 frames, so a script that never goes idle cannot hang the test. The runner
        // goes first in each turn, which lets its input land in the frame that follows. The result
        // only says that the runner has not failed.
        for (int i = 0; i < 20 && !runner.idle() && !runner.failed(); ++i) {
            runner.beforeFrame();
            world.frame(1.0f / 60.0f);
        }
        error = runner.error();
        return !runner.failed();
    }

    Recorder pointer;  // outlives the world it is added to
    World world;
    ScriptRunner runner{world};
    CameraComponent* camera = nullptr;
};

TEST_F(RenderCommandsTest, TapWorldPressesWhereTheObjectProjects) {
    // This is the parent, Level. The object to be tapped hangs below it, so the script has to find
    // it by path rather than by a name at the root.
    GameObject* enemy = at("Level", {});
    at("Enemy", {2, 1, 6}, &enemy->transform());
    at("Coin", {-3, 0, 20});
    std::string error;
    ASSERT_TRUE(run("tap-world Level/Enemy\ntap-world Coin\n", error)) << error;
    // The loop below indexes both entries, so a wrong count must stop the test here.
    ASSERT_EQ(pointer.presses.size(), 2u);
    EXPECT_EQ(pointer.releases, 2);
    for (size_t i = 0; i < 2; ++i) {
        // Presses come in script order: index 0 belongs to Level/Enemy and index 1 to Coin.
        // Nothing moves during the run, so projecting afterwards gives the point the command aimed
        // at.
        Vector3 want = camera->worldToScreenPoint(world.findByPath(i ? "Coin" : "Level/Enemy")->transform().position());
        EXPECT_NEAR(pointer.presses[i].x, want.x, 0.01f);
        EXPECT_NEAR(pointer.presses[i].y, want.y, 0.01f);
    }

    // A script finger on a screen of another size lands on the same spot of it.
    Input::of(world).setScreenSize(1080, 1920);
    // Without this, index 0 would still be the press on Level/Enemy from the first script.
    pointer.presses.clear();
    ASSERT_TRUE(run("tap-world Coin\n", error)) << error;
    Vector3 want = camera->worldToScreenPoint({-3, 0, 20});
    // The camera still projects for the 540 by 960 render target while the input screen is now
    // 1080 by 1920, so each coordinate doubles: a projected x of 200 is pressed at 400. The
    // tolerance doubles with it.
    EXPECT_NEAR(pointer.presses.at(0).x, want.x * 2, 0.02f);
    EXPECT_NEAR(pointer.presses.at(0).y, want.y * 2, 0.02f);
}

TEST_F(RenderCommandsTest, TapWorldFailsTheScriptWhenTheObjectCannotBeTapped) {
    // The camera stands at z -10 and looks towards larger z, so z -20 lies behind it. FarLeft is
    // in front, but 200 units to the side.
    at("Behind", {0, 3, -20});
    at("FarLeft", {-200, 3, 5});
    struct Case {
        const char* line;
        const char* fragment;
    };
    const Case cases[] = {
        {"tap-world Nobody", "no object \"Nobody\""},
        {"tap-world Behind", "\"Behind\" is behind the camera"},
        {"tap-world FarLeft", "\"FarLeft\" is off the screen"},
        {"tap-world", "expects 1 argument"},
    };
    for (const Case& c : cases) {
        // A runner that has failed stays out of the next case, and each new one needs the render
        // commands registered again.
        ScriptRunner fresh(world);
        addRenderCommands(fresh);
        std::string error;
        // Loading accepts all of these lines, even the one with no argument. The failure comes
        // when beforeFrame runs the command.
        ASSERT_TRUE(fresh.load(c.line, "test.script", error)) << error;
        fresh.beforeFrame();
        EXPECT_TRUE(fresh.failed()) << c.line;
        EXPECT_NE(fresh.error().find(c.fragment), std::string::npos) << fresh.error();
        EXPECT_NE(fresh.error().find("test.script:1"), std::string::npos) << fresh.error();
    }
    camera->setEnabled(false);
    Vector2 px;
    std::string why;
    // Called directly, without a script. Behind could not be tapped anyway, yet the disabled
    // camera is the reason given.
    EXPECT_FALSE(projectObject(world, "Behind", px, why));
    EXPECT_NE(why.find("no enabled camera"), std::string::npos) << why;
    EXPECT_TRUE(pointer.presses.empty());
}

TEST_F(RenderCommandsTest, ScreenshotFailsTheScriptWithTheNullRenderer) {
    std::string file = ::testing::TempDir() + "headless_shot.png";
    // A picture left by an earlier run would make the exists check below meaningless.
    std::filesystem::remove(file);
    std::string error;
    EXPECT_FALSE(run("screenshot " + file + "\n", error));
    EXPECT_NE(error.find("headless_shot.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(RenderCommandsTest, ScreenshotWritesTheFrameWithGl) {
    // Opened before the renderer is created and declared outside the inner block, so that the
    // context outlasts every GL object made in it.
    auto surface = gl::OffscreenSurface::open(90, 160);
    ASSERT_NE(surface, nullptr);
    {
        std::unique_ptr<GlRenderer> gl = GlRenderer::create();
        ASSERT_NE(gl, nullptr);
        gl->setTargetSize(90, 160);
        // The renderer is moved into the world here, so its target size has to be set first; gl is
        // empty afterwards.
        RenderSystem::install(world, std::move(gl));
        auto* m = at("Crate", {0, 3, 0})->addComponent<MeshRenderer>();
        Material unlit(Color(0.9f, 0.5f, 0.1f));
        // The scene has no light, and an unlit material should show its own colour, which makes
        // the expected pixel predictable.
        unlit.unlit = true;
        m->material = MaterialAsset::make(unlit);
        m->size = {3, 3, 3};
        std::string file = ::testing::TempDir() + "gl_shot.png";
        std::filesystem::remove(file);
        std::string error;
        ASSERT_TRUE(run("screenshot " + file + "\n", error)) << error;
        Image img;
        ASSERT_TRUE(loadImage(file, img));
        EXPECT_EQ(img.width, 90);
        // Projects the centre of the crate, which is 3 units wide, so the sampled pixel falls well
        // inside it and the cut to whole pixels does no harm.
        Vector3 s = camera->worldToScreenPoint({0, 3, 0});
        Color32 c = img.at(static_cast<int>(s.x), static_cast<int>(s.y));
        // The material's channels scaled to bytes: 0.9 * 255 = 229.5, 0.5 * 255 = 127.5 and 0.1 *
        // 255 = 25.5, each rounded up, with 6 steps of slack for drawing and saving.
        EXPECT_NEAR(c.r, 230, 6);
        EXPECT_NEAR(c.g, 128, 6);
        EXPECT_NEAR(c.b, 26, 6);
    }
    // GL objects go with the context still there.
    RenderSystem::install(world, nullptr);
}

}  // namespace
}  // namespace silk
