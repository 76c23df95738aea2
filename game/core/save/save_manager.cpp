#include "game/core/save/save_manager.h"

#include "engine/core/world.h"
#include "game/core/save/first_copy.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"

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

    loadedListener_ = world().sceneLoaded.addListener([this](silk::Scene&) {
        if (acts()) SaveSystem::Reload();
    });
    unloadedListener_ = world().sceneUnloaded.addListener([this](silk::Scene&) {
        if (acts()) SaveSystem::Save();
    });
}

// A phone may end a paused game without another word, so a pause and a quit save wherever this copy
// was made. Made in "AppInit", it keeps that scene as its own: a pause does not turn it into one that
// saves and rereads the file on scene changes (a reread would undo what a scene changed in memory
// only, such as the skins that openAllSkins opens).
void SaveManager::onPause(bool paused) {
    if (!paused) return;
    const std::string active = activeSceneName(world());
    if (acts()) currentScene = active;
    SaveData::globalLastSceneName = active;
    SaveSystem::Save();
}

void SaveManager::onQuit() {
    SaveData::globalLastSceneName = acts() ? currentScene : activeSceneName(world());
    SaveSystem::Save();
}
