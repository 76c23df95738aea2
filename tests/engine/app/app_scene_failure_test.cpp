// A scene that cannot be loaded ends the run with an error and a non-zero exit code, whether it is
// the first scene or one switched to later, at once or in the background: the player must never be
// left in front of an empty screen by a run that then reports success.
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"

namespace silk {

// Switches to another scene once it starts, as the game's boot scene does.
class SceneSwitchProbe : public Component {
public:
    std::string scene;
    bool background = false;
    static void describe(Describe<SceneSwitchProbe>& d) {
        d.field("scene", &SceneSwitchProbe::scene);
        d.field("background", &SceneSwitchProbe::background);
    }
    void onStart() override {
        if (background) world().loadSceneAsync(scene);
        else world().loadScene(scene);
    }
};
SILK_COMPONENT(SceneSwitchProbe);

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* firstScene;
    int exitCode;
    const char* logged;  // an error line fragment; "" when nothing is an error
};

TEST(AppSceneFailure, ASceneThatCannotLoadEndsTheRunWithAnError) {
    log::setEcho(false);
    const std::string savedAssets = assets::directory();
    const Case cases[] = {
        {"Broken", 1, "scenes/Broken.json: not valid JSON: parse error at line 2, column 42"},
        {"Start", 1, "scenes/Broken.json: not valid JSON: parse error at line 2, column 42"},
        {"StartBackground", 1, "scenes/Broken.json: not valid JSON: parse error at line 2, column 42"},
        {"StartMissing", 1, "cannot load scene \"Nowhere\""},
        {"StartGood", 0, ""},
    };
    // Its own folder: an app holds its data folder, one at a time, and another build's suite may run now.
    const fs::path data = fs::path(::testing::TempDir()) / ("app_scene_failure_test_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstScene);
        AppOptions o;
        o.assetsDir = std::string(SILK_FIXTURE_DIR) + "/broken_scene_switch";
        o.dataDir = data.string();
        o.headless = true;
        o.scene = c.firstScene;
        log::Capture log;
        App app(o, {});
        EXPECT_EQ(app.run(), c.exitCode);
        if (*c.logged) {
            EXPECT_TRUE(log.contains(log::Level::Error, c.logged));
            // Ended at the failed switch, not after the ten seconds a headless run shows.
            EXPECT_LT(app.world().clock().unscaledTime, 1.0);
        } else {
            EXPECT_NE(app.world().findByPath("Arrived"), nullptr);
            EXPECT_TRUE(log.entries().end() == std::find_if(log.entries().begin(), log.entries().end(), [](auto& e) {
                            return e.level == log::Level::Error;
                        }));
        }
    }
    assets::setDirectory(savedAssets);
    fs::remove_all(data);
    log::setEcho(true);
}

}  // namespace
}  // namespace silk
