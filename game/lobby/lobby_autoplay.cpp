// The built-in player in the lobby: once the cover is gone, on some visits a stop in the skins
// collection, then the tap, then wait for the level to replace it.
// Back in the lobby with a level won (the level number has grown since the run began), the run is done.

#include "engine/core/world.h"
#include "game/core/autoplay.h"
#include "game/core/save_data.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/start_loading_screen.h"
#include "game/screens/screens_autoplay.h"

namespace {

// Far above a normal lobby visit (the level is ready within a second or two of the tap).
constexpr double kLobbyGiveUpSeconds = 60;

Autoplay::Verdict playLobby(silk::World& world, Autoplay& player) {
    CharacterLobby* hero = world.findObjectOfType<CharacterLobby>(true);
    if (!hero) {
        player.fail("the lobby has no CharacterLobby to tap for");
        return Autoplay::Verdict::Failed;
    }
    // The level number as the run found it in its first lobby.
    static const int levelAtStart = SaveData::globalLevelNumber;
    if (SaveData::globalLevelNumber > levelAtStart) return Autoplay::Verdict::Done;
    if (player.secondsInScene() > kLobbyGiveUpSeconds) {
        player.fail("the level never replaced the lobby");
        return Autoplay::Verdict::Failed;
    }
    const bool covered = world.findObjectOfType<StartLoadingScreen>() != nullptr;
    // Some visits go through the skins collection before the level.
    if (!hero->_isTaped && !covered)
        if (auto verdict = screens_autoplay::playCollection(world, player)) return *verdict;
    if (!hero->_isTaped && !covered) {
        player.command("tap 540 640");  // the whole screen is the tap control; below the hero
        return Autoplay::Verdict::Continue;
    }
    player.command("wait 0.25");
    return Autoplay::Verdict::Continue;
}

}  // namespace

AUTOPLAY_DRIVER(CharacterLobby, playLobby);
