#pragma once
// What the game tests share: a fresh data folder and the first-launch state (which lives in statics,
// and the built-in player's memory) per test, scenes from inline JSON, and stepping the simulated clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/data_folder.h"
#include "game/core/autoplay.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/core/save/save_system.h"

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-game-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        silk::setDataFolder(folder_ + "/data");
        restartProcess();
    }
    void TearDown() override {
        silk::setDataFolder("");
        std::filesystem::remove_all(folder_);
        restartProcess();
        silk::log::setEcho(true);
    }
    // What a new run of the program starts from: the state that lives in statics.
    static void restartProcess() {
        SaveData::ResetGlobals();
        SaveSystem::ForgetRun();
        SaveManager::_isInitialized = false;
        SaveManager::currentScene.clear();
        Autoplay::instance().reset();
    }

    static void useScenes(silk::World& world, std::map<std::string, std::string> texts) {
        world.setSceneSource(std::make_unique<silk::TextSceneSource>(std::move(texts)));
    }
    static void frames(silk::World& world, int count) {
        for (int i = 0; i < count; ++i) world.frame(kFrame);
    }
    // Steps whole frames until `seconds` of game time have passed.
    static void runFor(silk::World& world, double seconds) {
        const double until = world.clock().time + seconds - 1e-6;
        while (world.clock().time < until) world.frame(kFrame);
    }
    // Steps until `done` holds or `seconds` have passed; whether it held.
    template <class F> static bool runUntil(silk::World& world, double seconds, F done) {
        const double until = world.clock().time + seconds;
        while (!done()) {
            if (world.clock().time >= until) return false;
            world.frame(kFrame);
        }
        return true;
    }
    static std::string activeName(const silk::World& world) {
        return world.activeScene() ? world.activeScene()->name() : std::string("<none>");
    }
    template <class T> static T* find(const silk::World& world, const std::string& path) {
        silk::GameObject* g = world.findByPath(path);
        return g ? g->getComponent<T>() : nullptr;
    }

    std::string folder_;
};

}  // namespace gametest
