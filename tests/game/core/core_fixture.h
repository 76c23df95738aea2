#pragma once
// What the game-core tests add to the shared game test: the save file read back as a record.

#include <filesystem>
#include <optional>

#include "engine/platform/files.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_system.h"
#include "tests/game/game_test.h"

namespace coretest {

using gametest::kFrame;

class CoreTest : public gametest::GameTest {
protected:
    static void resetState() { restartProcess(); }

    bool saveFileExists() const { return std::filesystem::exists(SaveSystem::SavePath()); }
    void removeSaveFile() const { std::filesystem::remove(SaveSystem::SavePath()); }
    // The record in the save file, or nothing when there is none or it cannot be read.
    std::optional<SaveData> savedRecord() const {
        silk::FileRead file = silk::readFile(SaveSystem::SavePath(), nrbf::kMaxSaveBytes);
        if (!file.ok()) return std::nullopt;
        return nrbf::readSaveData(file.bytes).record;
    }
};

}  // namespace coretest
