#pragma once
// What the screen tests share: the app's own world (its systems, the desktop Android side and the
// script runner with the UI and android commands), a level scene made of the shipped after-level
// template, a stand-in level flow and the run-long services, and taps that go through the same input
// path as a finger, on the fixed clock.

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "game/core/global_config.h"
#include "game/screens/placeholder_level.h"
#include "tests/game/game_test.h"

namespace screenstest {

using gametest::kFrame;

// Paths of the template's screens and buttons in a level scene.
inline const std::string kWin = "AfterLevelScreens/WinScreen";
inline const std::string kCoins = kWin + "/CoinsScreen";
inline const std::string kSkin = kWin + "/SkinScreen";
inline const std::string kLose = "AfterLevelScreens/LoseScreen";

struct LevelSetup {
    int trialSkin = -1;          // GlobalConfig.currentSkinNumber
    int trialAdsWatched = 0;     // GlobalConfig.currentSkinRvCount
    std::string extraObjects;    // more root objects, each followed by a comma
};

inline LevelSetup withTrialSkin(int skin, int watched) {
    LevelSetup s;
    s.trialSkin = skin;
    s.trialAdsWatched = watched;
    return s;
}

class ScreensTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        app_ = std::make_unique<silk::App>(silk::AppOptions{}, silk::GameHooks{});
        silk::Input::of(world()).setScreenSize(540, 960);
    }
    void TearDown() override {
        app_.reset();
        silk::log::setFile("");
        GameTest::TearDown();
    }

    silk::World& world() { return app_->world(); }
    // A new run of the program: a fresh app and the first-launch state.
    void restartApp() {
        app_.reset();
        restartProcess();
        analytics_.clear();
        log_.clear();
        app_ = std::make_unique<silk::App>(silk::AppOptions{}, silk::GameHooks{});
        silk::Input::of(world()).setScreenSize(540, 960);
    }

    // The level scene with the screens, and an empty lobby to go back to; runs its first frame.
    void openLevel(const LevelSetup& setup = {}) {
        const std::string level = R"({"objects": [
  {"template": "templates/global_config.json", "overrides": [{"component": "GlobalConfig", "fields": {
     "currentSkinNumber": )" + std::to_string(setup.trialSkin) + R"(, "currentSkinRvCount": )" +
                                  std::to_string(setup.trialAdsWatched) + R"(}}]},
  {"template": "templates/after_level_screens.json", "id": "screens"},
  )" + setup.extraObjects + R"(
  {"id": "flow", "name": "LevelFlow", "components": [{"type": "PlaceholderLevel", "fields": {
     "_winScreen": "screens/WinScreen", "_loseScreen": "screens/LoseScreen"}}]},
  {"template": "templates/platform_services.json"}
]})";
        useScenes(world(), {{"Level", level}, {"Lobby", R"({"objects": []})"}});
        ASSERT_TRUE(world().loadScene("Level"));
        frames(world(), 2);
        ASSERT_EQ(activeName(world()), "Level");
        global = world().findObjectOfType<GlobalConfig>();
        flow = world().findObjectOfType<PlaceholderLevel>();
        ASSERT_TRUE(global && flow);
    }

    // Runs script lines (taps, android settings, waits) to their end on the fixed clock.
    void play(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(app_->script().load(lines, "test.script", error)) << error;
        for (int i = 0; i < 100000 && !app_->script().idle() && !app_->script().failed(); ++i) {
            app_->script().beforeFrame();
            world().frame(kFrame);
        }
        ASSERT_FALSE(app_->script().failed()) << app_->script().error();
    }
    void tap(const std::string& path) { play("tap-ui " + path); }
    void android(const std::string& keyValue) { play("android " + keyValue); }

    void run(double seconds) { runFor(world(), seconds); }
    template <class F> bool runUntil(double seconds, F done) { return GameTest::runUntil(world(), seconds, done); }

    bool shown(const std::string& path) {
        const silk::GameObject* o = world().findByPath(path);
        return o && o->activeInHierarchy();
    }
    template <class T> T* get(const std::string& path) { return find<T>(world(), path); }
    bool adShowing() { return app_->platform().desktop().overlay().shown; }
    // The level kind's win: the win screen follows 5 seconds later.
    void winAndWaitForTheCoins() {
        flow->Win();
        run(5.0);
        ASSERT_TRUE(shown(kCoins));
    }

    std::unique_ptr<silk::App> app_;
    GlobalConfig* global = nullptr;
    PlaceholderLevel* flow = nullptr;
    silk::log::Capture log_;
    silk::analytics::Capture analytics_;
};

}  // namespace screenstest
