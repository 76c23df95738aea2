// The app's rendering paths end to end: --screenshot renders a scene off-screen after two seconds and
// writes the PNG; --headless draws with the null renderer on the screen input assumes.
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

namespace silk {
namespace {

namespace fs = std::filesystem;

}  // namespace

// Rises a metre a second of game time.
class Rise : public Component {
public:
    void onFrame() override { transform().translate({0, Time::deltaTime(), 0}); }
};
SILK_COMPONENT(Rise);

namespace {

class AppRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        savedAssets_ = assets::directory();
        // One folder per test and process: CTest runs the tests of this file side by side, and another
        // build's suite may run at the same time (an app holds its data folder: one at a time).
        root_ = fs::path(::testing::TempDir()) /
                (std::string("app_render_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "scenes");
        fs::create_directories(root_ / "assets" / "materials");
        write("assets/materials/app_test_green.json", R"({"color": "#1ACC4D", "unlit": true})");
        // A green block in front of the camera; it moves up 1 m a second, so where it is in the picture
        // tells how long the scene ran.
        write("assets/scenes/Shot.json", R"({"objects": [
            {"name": "Camera", "position": [0, 2, -8], "components": [{"type": "Camera", "fields":
                {"clear": "Color", "clearColor": "#000000", "main": true}}]},
            {"name": "Block", "position": [0, 0, 0], "components": [
                {"type": "MeshRenderer", "fields": {"size": [1, 1, 1], "material": "materials/app_test_green.json"}},
                {"type": "Rise"}]}
        ]})");
    }
    void TearDown() override {
        assets::setDirectory(savedAssets_);
        fs::remove_all(root_);
    }

    void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    AppOptions options() {
        AppOptions o;
        o.assetsDir = (root_ / "assets").string();
        o.dataDir = (root_ / "data").string();
        o.scene = "Shot";
        return o;
    }

    fs::path root_;
    std::string savedAssets_;
};

TEST_F(AppRenderTest, ScreenshotRendersTheSceneAfterTwoSecondsAndWritesAPng) {
    AppOptions o = options();
    o.screenshot = (root_ / "shot.png").string();
    Vector3 expectedCentre;
    Vector2 expectedScreen;
    {
        App app(o, {});
        ASSERT_EQ(app.run(), 0);
        EXPECT_NEAR(app.world().clock().unscaledTime, App::kScreenshotAfter, 1e-3);
        CameraComponent* cam = RenderSystem::of(app.world()).mainCamera();
        ASSERT_NE(cam, nullptr);
        expectedCentre = app.world().findByPath("Block")->transform().position();
        expectedScreen = RenderSystem::of(app.world()).screenSize();
        Vector3 s = cam->worldToScreenPoint(expectedCentre);
        Image img;
        ASSERT_TRUE(loadImage(o.screenshot, img));
        EXPECT_EQ(img.width, static_cast<int>(expectedScreen.x));
        EXPECT_EQ(img.height, static_cast<int>(expectedScreen.y));
        Color32 c = img.at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_NEAR(c.r, 0x1A, 6);
        EXPECT_NEAR(c.g, 0xCC, 6);
        EXPECT_NEAR(c.b, 0x4D, 6);
        // Below the risen block: the clear colour, so the picture is of the scene after two seconds.
        Vector3 below = cam->worldToScreenPoint(expectedCentre - Vector3{0, 1.5f, 0});
        Color32 under = img.at(static_cast<int>(below.x), static_cast<int>(below.y));
        EXPECT_LT(under.g, 30);
    }
    EXPECT_NEAR(expectedCentre.y, 2.0f, 0.05f);
}

TEST_F(AppRenderTest, HeadlessDrawsWithTheNullRendererOnTheInputScreen) {
    AppOptions o = options();
    o.headless = true;
    o.frames = 3;
    App app(o, {});
    ASSERT_EQ(app.run(), 0);
    RenderSystem* rs = RenderSystem::find(app.world());
    ASSERT_NE(rs, nullptr);
    EXPECT_STREQ(rs->renderer().backendName(), "null");
    EXPECT_EQ(rs->screenSize(), Input::of(app.world()).screenSize());
    EXPECT_EQ(rs->lastFrame().meshDraws.size(), 1u);
    EXPECT_EQ(app.window(), nullptr);
}

TEST_F(AppRenderTest, AScreenshotOfAMissingSceneFailsWithoutAPicture) {
    AppOptions o = options();
    o.scene = "Nowhere";
    o.screenshot = (root_ / "none.png").string();
    log::Capture log;
    App app(o, {});
    EXPECT_EQ(app.run(), 1);
    EXPECT_FALSE(fs::exists(o.screenshot));
    EXPECT_TRUE(log.contains(log::Level::Error, "Nowhere"));
}

}  // namespace
}  // namespace silk
