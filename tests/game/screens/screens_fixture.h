#pragma once
// What the screen tests share: the app's own world (its systems, the desktop Android side and the
// script runner with the UI and android commands), a level scene made of the shipped after-level
// template, a key panel (the saved keys decide whether a win opens the chests first), a stand-in level
// flow and the run-long services, or the shipped lobby, and taps that go through the same input
// path as a finger, on the fixed clock.

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "game/core/boot_state.h"
#include "game/core/global_config.h"
#include "game/core/save/save_system.h"
#include "game/core/spider_skins.h"
#include "game/lobby/start_loading_screen.h"
#include "game/screens/ad_ready_indicator.h"
#include "tests/game/game_test.h"
#include "tests/game/screens/stand_in_level.h"

namespace screenstest {

using gametest::kFrame;

// Paths of the template's screens and buttons in a level scene.
inline const std::string kWin = "AfterLevelScreens/WinScreen";
inline const std::string kCoins = kWin + "/CoinsScreen";
inline const std::string kSkin = kWin + "/SkinScreen";
inline const std::string kLose = "AfterLevelScreens/LoseScreen";
inline const std::string kChests = "AfterLevelScreens/ChestsScreen";
// The lobby's collection screens.
inline const std::string kLobbyCollection = "LobbyCanvas/LobbyCollection";
inline const std::string kCollection = kLobbyCollection + "/SkinsCollection";
inline const std::string kStrip = kCollection + "/Sheet/Viewport/Strip";
inline const std::string kLobbyChests = kLobbyCollection + "/ChestsScreen";

struct LevelSetup {
    int trialSkin = -1;          // GlobalConfig.currentSkinNumber
    int trialAdsWatched = 0;     // GlobalConfig.currentSkinRvCount
    std::string extraObjects;    // more root objects, each followed by a comma
    // With the offer of skins to try before the level, whose closing hands over the touches; without it
    // the player has them at once.
    bool offers = false;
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
                                  std::to_string(setup.trialAdsWatched) + R"(, "isGameStart": )" +
                                  (setup.offers ? "false" : "true") + R"(}}]},
  )" + (setup.offers ? R"({"template": "templates/new_skins_offer.json"},)" : "") + R"(
  {"template": "templates/after_level_screens.json", "id": "screens", "overrides": [
     {"path": "WinScreen", "component": "ChestsScreenReferences", "fields": {"keysCountPanel": "keys"}}]},
  {"id": "keys", "name": "Keys", "components": [{"type": "KeysCountPanel", "fields": {
     "_keys": ["keys/K0", "keys/K1", "keys/K2"], "_enabledKeyImage": "sprites/key.png"}}], "children": [
     {"name": "K0", "components": [{"type": "Image"}]}, {"name": "K1", "components": [{"type": "Image"}]},
     {"name": "K2", "components": [{"type": "Image"}]}]},
  )" + setup.extraObjects + R"(
  {"id": "flow", "name": "LevelFlow", "components": [{"type": "StandInLevel", "fields": {
     "_winScreen": "screens/WinScreen", "_loseScreen": "screens/LoseScreen"}}]},
  {"template": "templates/platform_services.json"}
]})";
        useScenes(world(), {{"Level", level}, {"Lobby", R"({"objects": []})"}});
        ASSERT_TRUE(world().loadScene("Level"));
        frames(world(), 2);
        ASSERT_EQ(activeName(world()), "Level");
        global = world().findObjectOfType<GlobalConfig>();
        flow = world().findObjectOfType<StandInLevel>();
        ASSERT_TRUE(global && flow);
    }

    // The shipped lobby as a run finds it after boot (the run-long objects, and the state as it is now,
    // saved first, or as the save file holds it), once its start cover is gone.
    void openLobby(bool fromSaveFile = false) {
        if (!fromSaveFile) SaveSystem::Save();
        world().setSceneSource(std::make_unique<silk::FileSceneSource>());
        ASSERT_TRUE(prepareBootState(world(), "Lobby"));
        ASSERT_TRUE(world().loadScene("Lobby"));
        ASSERT_TRUE(runUntil(5, [&] { return activeName(world()) == "Lobby" && !world().findObjectOfType<StartLoadingScreen>(); }));
        global = world().findObjectOfType<GlobalConfig>();
        ASSERT_NE(global, nullptr);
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
    // Taps a rewarded button once its video is ready (the next one loads a while after the last one
    // closed) and lets the advertisement run to its reward.
    void watchAd(const std::string& button) {
        ASSERT_TRUE(runUntil(10, [&] { return get<AdReadyIndicator>(button)->ready(); })) << button;
        tap(button);
        ASSERT_TRUE(adShowing()) << button;
        ASSERT_TRUE(runUntil(10, [&] { return !adShowing(); }));
        frames(world(), 2);
    }
    // What the scene's hero wears: "SpiderPig" or "HuggyWuggy" for those models, else the suit material
    // of the default model ("" without a hero).
    std::string heroLook() {
        SpiderSkins* rig = world().findObjectOfType<SpiderSkins>(true);
        if (!rig) return "";
        if (rig->_spiderPig && rig->_spiderPig->activeSelf()) return "SpiderPig";
        if (rig->_huggyWuggy && rig->_huggyWuggy->activeSelf()) return "HuggyWuggy";
        return rig->suitMaterial();
    }
    // The level kind's win: the win screen follows 5 seconds later.
    void winAndWaitForTheCoins() {
        flow->Win();
        run(5.0);
        ASSERT_TRUE(shown(kCoins));
    }

    std::unique_ptr<silk::App> app_;
    GlobalConfig* global = nullptr;
    StandInLevel* flow = nullptr;
    silk::log::Capture log_;
    silk::analytics::Capture analytics_;
};

}  // namespace screenstest
