/*
 * Turns the saved level number into an entry of the level list and brings scenes in. LoadNext
 * starts a sequence that holds the new scene back until _loadNextFinish is set, which
 * LoadNextFinish does after its delay by way of LoadNextFinishComplete. LevelComplete only
 * advances the counter in memory; LoadScene is the path that also calls the save system before it
 * changes scene.
 */
#include "game/core/levels_loader.h"

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"

SILK_COMPONENT(LevelsLoader);

void LevelsLoader::describe(silk::Describe<LevelsLoader>& d) {
    d.field("levels", &LevelsLoader::levels);
    d.field("_loadNextFinish", &LevelsLoader::_loadNextFinish);
    d.op("LoadNext", &LevelsLoader::LoadNext);
    d.op("LoadNextFinish", &LevelsLoader::LoadNextFinish);
    d.op("LoadNextFinishComplete", &LevelsLoader::LoadNextFinishComplete);
    d.op("LevelComplete", &LevelsLoader::LevelComplete);
    d.op("LoadScene", &LevelsLoader::LoadScene);
    d.op("RestartScene", &LevelsLoader::RestartScene);
}

int LevelsLoader::chooseLevelIndex() {
    const std::int64_t count = static_cast<std::int64_t>(levels.size());
    if (count == 0) {
        silk::log::error(gameObject().path(), ": LevelsLoader.levels is empty; no level to load");
        return -1;
    }
    // In 64 bits: a well-formed save may hold any 32-bit counter, and the product overflows 32 bits.
    const std::int64_t n = SaveData::globalLevelNumber;
    std::int64_t passes = SaveData::globalGameFinishedCounter;
    // Raised by at most one per call, and only once the number has left the current pass. With 10
    // levels and 0 passes, level 10 gives index 9; level 11 raises passes to 1 and gives 11 - 10 -
    // 1 = 0.
    if (n - passes * count > count && passes < std::numeric_limits<int>::max())
        SaveData::globalGameFinishedCounter = static_cast<int>(++passes);
    std::int64_t index = n - passes * count - 1;
    // Level 35 of 10 with 0 passes ends at index 24 and wraps to 4. Adding count before the second
    // remainder handles negatives: index -1 becomes 9.
    if (index < 0 || index >= count) {
        // Only a level number that jumped by more than one list (or a damaged save) gets here; playing
        // a level of the list beats indexing past it.
        const std::int64_t wrapped = ((index % count) + count) % count;
        silk::log::error(gameObject().path(), ": level ", n, " with ", passes, " pass(es) of ", count,
                         " level(s) points outside the list; playing entry ", wrapped);
        index = wrapped;
    }
    return static_cast<int>(index);
}

void LevelsLoader::LoadNext() {
    const int index = chooseLevelIndex();
    if (index < 0) return;
    startSequence(loadInBackground(levels[index]), "LoadNext");
}

// The name is taken by value so that the coroutine owns a copy that lasts across its suspensions.
silk::Sequence LevelsLoader::loadInBackground(std::string name) {
    SaveData::globalLastSceneName = name;
    std::shared_ptr<silk::SceneLoad> load = world().loadSceneAsync(name);
    load->allowActivation = false;
    for (;;) {
        if (load->isDone()) co_return;
        // Load progress and flag may arrive in either order; the check is repeated each frame
        // until both hold.
        if (load->progress() >= 0.9f && _loadNextFinish) {
            load->allowActivation = true;
            silk::log::info("Load Finished");
            co_return;
        }
        co_await silk::NextFrame();
    }
}

void LevelsLoader::LoadNextFinish(float delay) { invokeLater("LoadNextFinishComplete", delay); }

void LevelsLoader::LoadNextFinishComplete() { _loadNextFinish = true; }

void LevelsLoader::LevelComplete() {
    // A save may hold the largest level number; it stays there rather than wrapping negative.
    if (SaveData::globalLevelNumber < std::numeric_limits<int>::max()) ++SaveData::globalLevelNumber;
}

void LevelsLoader::LoadScene(std::string name) { startSequence(loadAfterSaving(std::move(name)), "LoadScene"); }

silk::Sequence LevelsLoader::loadAfterSaving(std::string name) {
    SaveData::globalLastSceneName = name;
    co_await silk::Seconds(2.0f);
    SaveSystem::Save();
    world().loadSceneAsync(name);
}

void LevelsLoader::RestartScene() {
    if (const silk::Scene* scene = world().activeScene()) world().loadScene(scene->name());
}
