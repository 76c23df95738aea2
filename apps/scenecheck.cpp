// Loads the physics settings and every scene and template under an asset folder and reports every
// problem: broken JSON, unknown types, fields and references, bad values. Exit 0 when all load, 1
// otherwise, 2 for usage errors.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_system.h"

namespace fs = std::filesystem;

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
    // Scenes name layers, and the layer names come from the physics settings, so those are checked
    // first, as one more file: the game would run on a single layer without them and fail later.
    std::optional<silk::PhysicsSettings> physics =
        silk::PhysicsSettings::loadFile(silk::assets::path("settings/physics.json"));
    silk::PhysicsSystem::nameLayers(physics ? *physics : silk::PhysicsSettings());
    int files = 1, broken = physics ? 0 : 1;
    auto check = [&](const std::string& sub, bool scenes) {
        std::error_code ec;
        std::vector<fs::path> paths;
        for (fs::recursive_directory_iterator it(fs::path(root) / sub, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json") paths.push_back(it->path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& p : paths) {
            std::string rel = fs::relative(p, root).generic_string();
            silk::LoadReport report;
            bool ok = scenes ? silk::loadSceneFile(rel, p.stem().string(), report) != nullptr
                             : silk::loadTemplate(rel, report) != nullptr;
            ++files;
            if (!ok) {
                ++broken;
                for (const std::string& e : report.errors) std::printf("%s\n", e.c_str());
            }
        }
    };
    check("templates", false);
    check("scenes", true);
    std::printf("scenecheck: %d file(s), %d with problems\n", files, broken);
    return broken ? 1 : 0;
}
