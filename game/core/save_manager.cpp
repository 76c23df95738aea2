/*
 * Ties loading and saving to the life of the game. The first copy loads the save, records the name
 * of the scene it was created in and listens for scene changes. From then on that recorded name
 * decides, through acts(), whether a scene change, pause or quit touches the file.
 */
#include "game/core/save_manager.h"

#include "engine/core/world.h"
#include "game/core/first_copy.h"
#include "game/core/save_data.h"
#include "game/core/save_system.h"

SILK_COMPONENT(SaveManager);

std::string SaveManager::currentScene;
bool SaveManager::_isInitialized = false;

namespace {

std::string activeSceneName(const silk::World& world) {
    const silk::Scene* scene = world.activeScene();
    return scene ? scene->name() : std::string();
}

}  // namespace

void SaveManager::onCreate() {
    if (!keepFirstCopy(*this, _isInitialized)) return;
    SaveSystem::Load();
    currentScene = activeSceneName(world());

    // The reread replaces the saved fields in memory, so progress made since the last save
    // survives only if the unload listener has written it first.
    loadedListener_ = world().sceneLoaded.addListener([this](silk::Scene&) {
        if (acts()) SaveSystem::Load();
    });
    unloadedListener_ = world().sceneUnloaded.addListener([this](silk::Scene&) {
        if (acts()) SaveSystem::Save();
    });
}

void SaveManager::onPause(bool paused) {
    // acts() is tested before the name is refreshed, so while the recorded name is "AppInit" a
    // pause changes nothing, not even that name.
    if (!paused || !acts()) return;
    currentScene = activeSceneName(world());
    SaveData::globalLastSceneName = currentScene;
    SaveSystem::Save();
}

void SaveManager::onQuit() {
    if (!acts()) return;
    // The name is the one last recorded, at creation or at a pause; the active scene is not asked
    // for again here.
    SaveData::globalLastSceneName = currentScene;
    SaveSystem::Save();
}
