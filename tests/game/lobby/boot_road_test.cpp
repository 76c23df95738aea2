// The real scenes, headless: the boot scene opens the lobby, a tap on the screen jumps into the level;
// a second launch on the same data folder finds the coins, level and skin of the first.

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/core/levels_loader.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/start_loading_screen.h"
#include "game/lobby/web_shooter_lobby.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::LobbyTest;

class BootRoad : public LobbyTest {
protected:
    // AppInit up to a lobby whose cover is gone; the lobby hero, or null when it never got there.
    CharacterLobby* bootToLobby(silk::World& world) {
        world.setSceneSource(std::make_unique<silk::FileSceneSource>());
        if (!world.loadScene("AppInit")) return nullptr;
        const bool ready = runUntil(world, 5.0, [&] {
            return activeName(world) == "Lobby" && !world.findObjectOfType<StartLoadingScreen>();
        });
        return ready ? world.findObjectOfType<CharacterLobby>() : nullptr;
    }
};

TEST_F(BootRoad, TapInTheLobbyJumpsIntoTheLevel) {
    silk::World world;
    CharacterLobby* hero = bootToLobby(world);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->enabled()) << "the cover wakes the hero";
    EXPECT_EQ(SaveData::globalLastSceneName, "WebFight1") << "the first level loads behind the lobby";
    runFor(world, 2.0);
    EXPECT_EQ(activeName(world), "Lobby") << "and waits for the tap";

    silk::Input::of(world).script().tap(540, 640);  // anywhere on the screen
    EXPECT_TRUE(runUntil(world, 0.2, [&] { return hero->_isTaped; })) << "the tap reaches the hero";
    EXPECT_TRUE(hero->_webShooterLobby->draw);
    EXPECT_TRUE(runUntil(world, 1.0, [&] { return activeName(world) == "WebFight1"; }));
}

TEST_F(BootRoad, SecondLaunchKeepsCoinsLevelAndSkin) {
    {
        silk::World world;
        ASSERT_NE(bootToLobby(world), nullptr);
        // What a run leaves behind: coins, a won level, the round model chosen.
        SaveData::globalMoneyCount = 750;
        SaveData::globalLevelNumber = 2;
        SaveData::globalLastSkinNumber = 11;  // the catalogue entry that wears the round model
        SaveData::globalSkinsProgress[11] = 10;
        // The way back to the lobby after a win is a save point.
        world.findObjectOfType<LevelsLoader>()->LoadScene("Lobby");
        runFor(world, 2.5);
    }
    restartProcess();
    ASSERT_EQ(SaveData::globalMoneyCount, 0);

    silk::World world;
    CharacterLobby* hero = bootToLobby(world);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(SaveData::globalMoneyCount, 750);
    EXPECT_EQ(SaveData::globalLevelNumber, 2);
    EXPECT_EQ(SaveData::globalLastSkinNumber, 11);
    EXPECT_EQ(SaveData::globalSkinsProgress[11], 10.0f);

    // The lobby shows that skin and plays the jump with that model's animator and web.
    EXPECT_TRUE(world.findByPath("LobbyHero/Hero/Round")->activeSelf());
    EXPECT_FALSE(world.findByPath("LobbyHero/Hero/Suited")->activeSelf());
    auto* pigAnimator = find<silk::Animator>(world, "LobbyHero/Hero/Round");
    auto* pigWeb = find<WebShooterLobby>(world, "LobbyHero/RoundWeb");
    EXPECT_EQ(hero->_animator.get(), pigAnimator);
    EXPECT_EQ(hero->_webShooterLobby.get(), pigWeb);
    hero->Tap();
    frames(world, 10);
    EXPECT_TRUE(pigWeb->draw);
    EXPECT_FALSE(find<WebShooterLobby>(world, "LobbyHero/SuitedWeb")->draw);
    EXPECT_EQ(pigAnimator->stateName(), "jump");
}

}  // namespace
