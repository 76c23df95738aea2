#pragma once
// What the game-core tests share: a fresh data folder and first-launch state per test, scenes served
// from inline JSON, and the save file read back as a record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/core/nrbf.h"
#include "game/core/save_data.h"
#include "game/core/save_manager.h"
#include "game/core/save_system.h"

namespace coretest {

constexpr float kFrame = 1.0f / 60.0f;

// Scenes by name from JSON text, as the file source would serve them.
class TextScenes final : public silk::SceneSource {
public:
    explicit TextScenes(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}
    bool has(const std::string& name) const override { return texts_.count(name) != 0; }
    std::unique_ptr<silk::Scene> build(const std::string& name, std::string& error) override {
        silk::LoadReport report;
        auto scene = silk::loadSceneText(texts_.at(name), name + ".json", name, report);
        if (!scene) error = report.summary();
        return scene;
    }
    std::vector<std::string> names() const override {
        std::vector<std::string> out;
        for (const auto& [name, text] : texts_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, std::string> texts_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        silk::log::setEcho(false);
        char pattern[] = "/tmp/silk-core-test-XXXXXX";
        folder_ = mkdtemp(pattern);
        silk::setDataFolder(folder_ + "/data");
        resetState();
    }
    void TearDown() override {
        silk::setDataFolder("");
        std::filesystem::remove_all(folder_);
        resetState();
        silk::log::setEcho(true);
    }
    static void resetState() {
        SaveData::ResetGlobals();
        SaveManager::_isInitialized = false;
        SaveManager::currentScene.clear();
    }

    static void useScenes(silk::World& world, std::map<std::string, std::string> texts) {
        world.setSceneSource(std::make_unique<TextScenes>(std::move(texts)));
    }
    static void frames(silk::World& world, int count) {
        for (int i = 0; i < count; ++i) world.frame(kFrame);
    }
    // Steps whole frames until `seconds` of game time have passed.
    static void runFor(silk::World& world, float seconds) {
        const double until = world.clock().time + seconds - 1e-6;
        while (world.clock().time < until) world.frame(kFrame);
    }
    static std::string activeName(const silk::World& world) {
        return world.activeScene() ? world.activeScene()->name() : std::string("<none>");
    }

    bool saveFileExists() const { return std::filesystem::exists(SaveSystem::SavePath()); }
    void removeSaveFile() const { std::filesystem::remove(SaveSystem::SavePath()); }
    // The record in the save file, or nothing when there is none or it cannot be read.
    std::optional<SaveData> savedRecord() const {
        silk::FileRead file = silk::readFile(SaveSystem::SavePath(), nrbf::kMaxSaveBytes);
        if (!file.ok()) return std::nullopt;
        return nrbf::readSaveData(file.bytes).record;
    }

    std::string folder_;
};

}  // namespace coretest
