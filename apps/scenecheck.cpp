// Loads everything the game loads from an asset folder and reports every problem: the physics
// settings; the animation library (rigs, clips, controllers, overrides); every material, mesh and
// sound; every template and scene (broken JSON, unknown types, fields and references, bad values); and
// the level list, each of whose entries must name a scene. A file counts as having problems when it
// does not load or when its load logs an error. Exit 0 when all load, 1 otherwise, 2 for usage errors.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animators.h"
#include "engine/audio/sound.h"
#include "engine/core/log.h"
#include "engine/data/asset.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components/material_asset.h"
#include "engine/render/components/mesh_asset.h"
#include "engine/render/components/texture_asset.h"
#include "game/core/levels_loader.h"

namespace fs = std::filesystem;

namespace {

// The one place a level is declared (the lobby and every win screen copy it).
constexpr const char* kLevelList = "templates/levels_loader.json";

// Files read and files with problems. The log echoes its own lines; the errors a load hands back are
// printed here, one a line.
struct Tally {
    int files = 0;
    int broken = 0;

    // One file: loaded, and whether its load logged an error (the log has shown those lines).
    void add(const std::string& rel, bool loaded, const silk::log::Capture& log, const std::vector<std::string>& errors) {
        ++files;
        bool logged = false;
        for (const silk::log::Entry& e : log.entries()) logged = logged || e.level == silk::log::Level::Error;
        if (loaded && !logged && errors.empty()) return;
        ++broken;
        for (const std::string& e : errors) std::printf("%s\n", e.starts_with(rel) ? e.c_str() : (rel + ": " + e).c_str());
    }
};

// The .json files under a folder of the assets, relative to the asset folder, in a fixed order.
std::vector<std::string> jsonFiles(const std::string& root, const std::string& sub) {
    std::error_code ec;
    std::vector<std::string> out;
    for (fs::recursive_directory_iterator it(fs::path(root) / sub, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            out.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// An asset of one kind per file of its folder, loaded as a field naming it would load it.
template <class T> void checkAssets(const std::string& root, const std::string& sub, Tally& tally) {
    for (const std::string& rel : jsonFiles(root, sub)) {
        silk::log::Capture log;
        std::string error;
        const bool loaded = silk::Asset<T>::load(rel, error).get() != nullptr;
        tally.add(rel, loaded, log, loaded ? std::vector<std::string>{} : std::vector<std::string>{error});
    }
}

// Every entry of the level list names a scene the game can load by that name.
void checkLevelList(const silk::GameObject& root, const silk::SceneSource& scenes, std::vector<std::string>& errors) {
    const std::string where = std::string(kLevelList) + ": " + root.name() + ": LevelsLoader.levels";
    const LevelsLoader* list = root.getComponent<LevelsLoader>();
    if (!list) {
        errors.push_back(std::string(kLevelList) + ": " + root.name() + ": no LevelsLoader");
        return;
    }
    if (list->levels.empty()) errors.push_back(where + ": the list is empty");
    for (size_t i = 0; i < list->levels.size(); ++i)
        if (!scenes.has(list->levels[i]))
            errors.push_back(where + "[" + std::to_string(i) + "]: no scene \"" + list->levels[i] + "\" under scenes/");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: scenecheck [ASSET_DIR]\n");
        return 2;
    }
    if (argc == 2) silk::assets::setDirectory(argv[1]);
    const std::string root = silk::assets::directory();
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "scenecheck: %s is not a folder\n", root.c_str());
        return 2;
    }
    silk::registerRenderAssetLoaders();
    silk::registerSoundAssetLoader();
    Tally tally;

    // Scenes name layers, and the layer names come from the physics settings, so those are checked
    // first, as one more file: the game would run on a single layer without them and fail later.
    {
        silk::log::Capture log;
        std::optional<silk::PhysicsSettings> physics =
            silk::PhysicsSettings::loadFile(silk::assets::path("settings/physics.json"));
        silk::PhysicsSystem::nameLayers(physics ? *physics : silk::PhysicsSettings());
        tally.add("settings/physics.json", physics.has_value(), log, {});
    }

    // The game's own library, which clip fields of scenes read too: it reads and reports its files as
    // in the game, and each one it leaves out is a problem.
    {
        std::shared_ptr<const silk::AnimationLibrary> animation = silk::Animators::sharedLibrary();
        tally.files += static_cast<int>(animation->filesRead().size());
        tally.broken += static_cast<int>(animation->filesLeftOut().size());
    }

    checkAssets<silk::MaterialAsset>(root, "materials", tally);
    checkAssets<silk::MeshAsset>(root, "meshes", tally);
    checkAssets<silk::audio::Sound>(root, "sounds", tally);

    const silk::FileSceneSource scenes;
    for (const std::string& rel : jsonFiles(root, "templates")) {
        silk::log::Capture log;
        silk::LoadReport report;
        const silk::GameObject* proto = silk::loadTemplate(rel, report);
        if (proto && rel == kLevelList) checkLevelList(*proto, scenes, report.errors);
        tally.add(rel, proto != nullptr, log, report.errors);
    }
    for (const std::string& rel : jsonFiles(root, "scenes")) {
        silk::log::Capture log;
        silk::LoadReport report;
        const bool loaded = silk::loadSceneFile(rel, fs::path(rel).stem().string(), report) != nullptr;
        tally.add(rel, loaded, log, report.errors);
    }
    std::printf("scenecheck: %d file(s), %d with problems\n", tally.files, tally.broken);
    return tally.broken ? 1 : 0;
}
