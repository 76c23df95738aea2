#include "game/core/boot_state.h"

#include "engine/core/log.h"
#include "engine/data/scene_loader.h"
#include "game/core/save/save_system.h"

namespace {

// In the order boot makes them. The first scene's: every object that lives for the whole run belongs
// here as well as in that scene.
constexpr const char* kFirstSceneTemplates[] = {"templates/server_switch.json", "templates/vemro_cheater.json",
                                                "templates/platform_services.json"};
// The boot scene's, made after it has read the save.
constexpr const char* kBootSceneTemplates[] = {"templates/save_manager.json"};

bool instantiate(silk::World& world, const char* path) {
    silk::LoadReport report;
    silk::GameObject* prototype = silk::loadTemplate(path, report);
    if (!prototype) {
        silk::log::error("boot state: cannot load ", path, ": ", report.summary());
        return false;
    }
    // Each of them moves itself to the run-long scene as it is created.
    world.instantiate(*prototype);
    return true;
}

}  // namespace

bool prepareBootState(silk::World& world, const std::string& firstScene) {
    // The boot scene reads the save and makes its manager itself; only the first scene's part is due.
    if (firstScene == "AppInit") {
        for (const char* path : kFirstSceneTemplates)
            if (!instantiate(world, path)) return false;
        return true;
    }
    // Made in a scene of the boot scene's name, as in boot: the save manager takes its way of acting
    // from the scene it is created in. The scene is left empty and goes at the first scene switch.
    silk::Scene& boot = world.createScene("AppInit");
    world.setActiveScene(boot);
    for (const char* path : kFirstSceneTemplates)
        if (!instantiate(world, path)) return false;
    SaveSystem::Load();
    for (const char* path : kBootSceneTemplates)
        if (!instantiate(world, path)) return false;
    return true;
}
