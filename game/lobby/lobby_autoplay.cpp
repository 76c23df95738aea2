// The built-in player in the lobby: tap the lobby once its cover is gone, and call the run done once
// it is back in the lobby with a level won (the level number has grown since the run began).

#include "engine/core/world.h"
#include "game/core/autoplay.h"
#include "game/core/save_data.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/start_loading_screen.h"

namespace {

// Far above a normal lobby visit (the level is ready within a second or two of the tap).
constexpr double kLobbyGiveUpSeconds = 60;

Autoplay::Verdict playLobby(silk::App& app, Autoplay& player) {
    silk::World& world = app.world();
    CharacterLobby* hero = world.findObjectOfType<CharacterLobby>(true);
    if (!hero) {
        player.fail("the lobby has no CharacterLobby to tap for");
        return Autoplay::Verdict::Failed;
    }
    // The level number as the run found it in its first lobby.
    static const int levelAtStart = SaveData::globalLevelNumber;
    if (SaveData::globalLevelNumber > levelAtStart) return Autoplay::Verdict::Done;
    if (player.secondsInScene(app) > kLobbyGiveUpSeconds) {
        player.fail("the level never replaced the lobby");
        return Autoplay::Verdict::Failed;
    }
    const bool covered = world.findObjectOfType<StartLoadingScreen>() != nullptr;
    if (!hero->_isTaped && !covered) {
        player.command(app, "tap 540 640");  // the whole screen is the tap control; below the hero
        return Autoplay::Verdict::Continue;
    }
    player.command(app, "wait 0.25");
    return Autoplay::Verdict::Continue;
}

}  // namespace

AUTOPLAY_SCENE("Lobby", playLobby);
