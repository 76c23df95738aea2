// The panels where the game ships them: the cheat panel among the objects boot makes for the whole
// run, and the debug screen with its hidden button in the lobby and in the web-fighting base, where a
// forced look reaches the level's hero. Nothing here depends on which levels the list holds.

#include <algorithm>

#include "engine/data/scene_loader.h"
#include "engine/ui/image.h"
#include "game/core/levels_loader.h"
#include "game/core/boot_state.h"
#include "game/core/spider_skins.h"
#include "game/debug/debug_menu_button.h"
#include "game/debug/debug_screen.h"
#include "game/debug/vemro_cheater.h"
#include "game/lobby/start_loading_screen.h"
#include "tests/game/debug/debug_fixture.h"

namespace {

using debugtest::DebugTest;

class ShippedPanels : public DebugTest {};

TEST_F(ShippedPanels, TheLobbyOpensItsDebugScreenAndTheCheatPanelComesWithTheRun) {
    world.setSceneSource(std::make_unique<silk::FileSceneSource>());
    ASSERT_TRUE(prepareBootState(world, "Lobby"));
    ASSERT_TRUE(world.loadScene("Lobby"));
    ASSERT_TRUE(runUntil(world, 5.0, [&] {
        return activeName(world) == "Lobby" && !world.findObjectOfType<StartLoadingScreen>();
    })) << "the lobby comes up and its cover goes";
    ASSERT_TRUE(VemroCheater::mInstance);
    EXPECT_TRUE(VemroCheater::mInstance->gameObject().scene()->isPersistent());
    EXPECT_FALSE(VemroCheater::mInstance->levelsLoader->levels.empty()) << "it carries the shipped level list";

    EXPECT_FALSE(shown("LobbyCanvas/DebugScreen"));
    ASSERT_TRUE(play("tap-ui DebugMenuButton/Tap\ntap-ui DebugMenuButton/Tap"));
    EXPECT_TRUE(shown("LobbyCanvas/DebugScreen"));
    EXPECT_FALSE(shown("LobbyCanvas/LoadScreen")) << "the hidden button's taps do not start the level";
    EXPECT_EQ(activeName(world), "Lobby");
    ASSERT_TRUE(play("tap-ui LobbyCanvas/DebugScreen/Looks/Look10"));
    EXPECT_TRUE(world.findObjectOfType<SpiderSkins>()->_huggyWuggy->activeSelf());
    ASSERT_TRUE(play("tap-ui LobbyCanvas/DebugScreen/Close"));

    // Over the lobby, the hold opens the cheat panel above everything.
    ASSERT_TRUE(play("touches 4\nwait 10.1\ntouches 0"));
    EXPECT_TRUE(shown("VemroCheater/Canvas/Panel"));
    ASSERT_TRUE(play("tap-ui VemroCheater/Canvas/Panel/Close"));
    EXPECT_FALSE(shown("VemroCheater/Canvas/Panel"));
}

TEST_F(ShippedPanels, TheFirstSceneMakesTheCheatPanel) {
    silk::LoadReport report;
    std::unique_ptr<silk::Scene> splash = silk::loadSceneFile("scenes/Splash.json", "Splash", report);
    ASSERT_TRUE(splash) << report.summary();
    bool found = false;
    for (const auto& root : splash->roots()) found = found || root->getComponent<VemroCheater>();
    EXPECT_TRUE(found);
}

TEST_F(ShippedPanels, AWebFightingLevelCarriesTheDebugScreenAndShowsAForcedLook) {
    useScenes(world, {{"Fight", R"({"objects": [{"template": "templates/global_config.json"},
                                               {"template": "templates/webfighting/level_base.json"}]})"}});
    SaveData::globalLastSelectedSpidermaterial = 3;  // Noir, forced in an earlier scene
    // Every skin owned: no offer of skins to try covers the level's interface.
    std::fill(SaveData::globalSkinsProgress.begin(), SaveData::globalSkinsProgress.end(), 10.0f);
    ASSERT_TRUE(world.loadScene("Fight"));
    frames(world, 2);
    SpiderSkins* rig = world.findObjectOfType<SpiderSkins>();
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->suitMaterial(), "materials/suit_noir.json");
    EXPECT_TRUE(rig->_noirObjects.at(0)->activeSelf());

    const std::string screen = "WebFighting/PlayCanvas/DebugScreen";
    EXPECT_FALSE(shown(screen));
    ASSERT_TRUE(play("tap-ui WebFighting/DebugMenuButton/Tap\ntap-ui WebFighting/DebugMenuButton/Tap"));
    EXPECT_TRUE(shown(screen));
    // Its siblings are the level's interface.
    ASSERT_TRUE(play("tap-ui " + screen + "/HideUI"));
    EXPECT_FALSE(world.findByPath("WebFighting/PlayCanvas/Progress")->getComponent<silk::ui::Image>()->enabled());
}

}  // namespace
