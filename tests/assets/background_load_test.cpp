// Every shipped scene, built over frames as a background load builds it (its templates met cold the
// first time), is the scene an immediate load builds, and every template prototype made on the way is
// the one the immediate loader makes from the file.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/dump.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_system.h"

namespace {

using silk::Json;

Json dumpScene(const silk::Scene& scene) {
    Json out = Json::array();
    for (const auto& root : scene.roots()) out.push_back(silk::dumpObject(*root));
    return out;
}

TEST(BackgroundLoad, EveryShippedSceneBuiltOverFramesIsTheSceneBuiltAtOnce) {
    silk::log::setEcho(false);
    // Scene files name layers, which the physics settings define.
    silk::World world;
    silk::PhysicsSystem::install(world);
    silk::FileSceneSource source;
    ASSERT_FALSE(source.names().empty());
    // A few blocks a frame, so every scene takes many steps and every template is built in pieces.
    const silk::SceneLoadPacing pacing{0, 5, true};
    std::vector<std::pair<std::string, Json>> spread;
    int totalSteps = 0;
    for (const std::string& name : source.names()) {
        SCOPED_TRACE(name);
        std::unique_ptr<silk::SceneBuild> build = source.startBuild(name);
        int steps = 1;
        while (!build->step(pacing) && steps < 100000) ++steps;
        std::string error;
        std::unique_ptr<silk::Scene> scene = build->take(error);
        ASSERT_TRUE(scene) << error;
        totalSteps += steps;
        spread.emplace_back(name, dumpScene(*scene));
    }
    EXPECT_GT(totalSteps, 10 * static_cast<int>(spread.size()));
    for (const auto& [name, dump] : spread) {
        SCOPED_TRACE(name);
        std::string error;
        std::unique_ptr<silk::Scene> scene = source.build(name, error);
        ASSERT_TRUE(scene) << error;
        EXPECT_EQ(dumpScene(*scene), dump);
    }
    const silk::assets::Library& library = silk::assets::library();
    for (const std::string& path : library.templateKeys()) {
        SCOPED_TRACE(path);
        std::string text, error;
        ASSERT_TRUE(silk::assets::readText(path, text, error)) << error;
        silk::LoadReport report;
        std::unique_ptr<silk::GameObject> fresh = silk::loadTemplateText(text, path, report);
        ASSERT_TRUE(fresh) << report.summary();
        EXPECT_EQ(silk::dumpObject(*library.findTemplate(path)), silk::dumpObject(*fresh));
    }
    silk::log::setEcho(true);
}

}  // namespace
