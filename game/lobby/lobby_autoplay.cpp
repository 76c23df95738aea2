// The built-in player in the lobby: once the cover is gone, on some visits a stop in the skins
// collection, then the tap, then wait for the level to replace it.
// Back in the lobby with as many levels won as the run is to play (--levels, one by default; a level
// counts once the level number has grown), the run is done.
//
// Each time the lobby comes up with a new level number it checks what a long run must keep right: the
// save file on disk loads and holds that level number, and the passes counter is what the level list's
// length makes of the level number (levels 1..L on pass 0, L+1..2L on pass 1, ...). Soak runs read the
// peak memory it logs after 10 and 50 levels, every 100 and at the end.

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "game/core/autoplay_toolkit.h"
#include "game/core/levels_loader.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/start_loading_screen.h"
#include "game/screens/screens_autoplay.h"

namespace {

// Far above a normal lobby visit (the level is ready within a second or two of the tap).
constexpr double kLobbyGiveUpSeconds = 60;

// What the run has seen of the level counters, from its first lobby on.
struct Run {
    bool begun = false;
    int levelAtStart = 0;
    int checkedLevel = -1;
    bool countersConsistent = true;  // as the run found them; a save made by hand may not be
};

// Why the save on disk does not hold the state it should (empty when it does).
std::string saveProblem() {
    if (SaveSystem::SavesRefused()) return {};  // kept as it was found, on purpose
    silk::FileRead file = silk::readFile(SaveSystem::SavePath(), nrbf::kMaxSaveBytes);
    if (!file.ok()) return "the save file cannot be read: " + file.error;
    nrbf::ReadResult read = nrbf::readSaveData(file.bytes);
    if (!read.ok()) return "the save file does not load: " + read.error;
    if (read.record->levelNumber != SaveData::globalLevelNumber)
        return "the save file holds level " + std::to_string(read.record->levelNumber) + ", the game is at level " +
               std::to_string(SaveData::globalLevelNumber);
    return {};
}

bool memoryMark(long won, long goal) { return won == 10 || won == 50 || won % 100 == 0 || won == goal; }

// Once per new level number: the save and the counters. False (after fail) when one is wrong.
bool checkLevelCounters(silk::World& world, Autoplay& player, Run& run) {
    const int level = SaveData::globalLevelNumber, passes = SaveData::globalGameFinishedCounter;
    if (run.checkedLevel == level) return true;
    const bool first = run.checkedLevel < 0;
    run.checkedLevel = level;
    if (std::string why = saveProblem(); !why.empty()) {
        player.fail(why);
        return false;
    }
    const LevelsLoader* loader = world.findObjectOfType<LevelsLoader>(true);
    const long count = loader ? static_cast<long>(loader->levels.size()) : 0;
    if (count > 0) {
        // Right after LoadNext: the pass that holds this level number.
        const long expected = (static_cast<long>(level) - 1) / count;
        if (first) {
            run.countersConsistent = passes == expected;
            if (!run.countersConsistent)
                silk::log::info("autoplay: the run starts at level ", level, " on pass ", passes, " of ", count,
                                " level(s), not one after the other; the passes counter is not checked");
        } else if (run.countersConsistent && passes != expected) {
            player.fail("level " + std::to_string(level) + " is on pass " + std::to_string(passes) + " of a list of " +
                        std::to_string(count) + " level(s); it should be pass " + std::to_string(expected));
            return false;
        }
    }
    const long won = level - run.levelAtStart;
    if (won > 0) {
        silk::log::info("autoplay: level ", level - 1, " won (", won, " of ", player.levelsToPlay(),
                        "); the save holds level ", level, ", pass ", passes);
        if (memoryMark(won, player.levelsToPlay()))
            silk::log::info("autoplay: peak RSS after ", won, " levels: ", Autoplay::peakRssKb(), " kB");
    }
    return true;
}

Autoplay::Verdict playLobby(silk::World& world, Autoplay& player) {
    CharacterLobby* hero = world.findObjectOfType<CharacterLobby>(true);
    if (!hero) {
        player.fail("the lobby has no CharacterLobby to tap for");
        return Autoplay::Verdict::Failed;
    }
    // The level number as the run found it in its first lobby.
    Run& run = player.runMemory<Run>();
    if (!run.begun) run = {true, SaveData::globalLevelNumber};
    // The hero picks the level (and moves the passes counter on) before its first frame; the player
    // may be asked before that frame has run.
    if (player.secondsInScene() <= 0) {
        return autoplay::frames(player, 1);
    }
    if (!checkLevelCounters(world, player, run)) return Autoplay::Verdict::Failed;
    const long won = SaveData::globalLevelNumber - run.levelAtStart;
    if (won >= player.levelsToPlay()) {
        silk::log::info("autoplay: ", won, " level(s) won");
        return Autoplay::Verdict::Done;
    }
    if (player.secondsInScene() > kLobbyGiveUpSeconds) {
        player.fail("the level never replaced the lobby");
        return Autoplay::Verdict::Failed;
    }
    const bool covered = world.findObjectOfType<StartLoadingScreen>() != nullptr;
    // Some visits go through the skins collection before the level.
    if (!hero->_isTaped && !covered)
        if (auto verdict = screens_autoplay::playCollection(world, player)) return *verdict;
    if (!hero->_isTaped && !covered) {
        return autoplay::tapAt(player, {540, 640});  // the whole screen is the tap control; below the hero
    }
    return autoplay::wait(player);
}

}  // namespace

AUTOPLAY_DRIVER(CharacterLobby, playLobby);
