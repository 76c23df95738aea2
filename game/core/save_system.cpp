/*
 * Moves the player's progress between the SaveData fields and one file. Save copies the fields
 * into a record, encodes it and writes it; Load does the reverse, and turns to Save when no file
 * exists. The two share one piece of state, the path of a bad save that Load could not move away,
 * which Save has to clear before it may write there. The fields are assigned only after the whole
 * file has been decoded, so a failed load never leaves them half changed.
 */
#include "game/core/save_system.h"

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/core/nrbf.h"
#include "game/core/save_data.h"

namespace {

// The path of a damaged save that could not be moved aside at load time: no save may overwrite it
// until it has been.
std::string unreadableStillAt;

// Logs only a successful move. A false result leaves the reaction to the caller: Load remembers
// the path, Save gives up.
bool keepUnreadableAside(const std::string& path) {
    const std::string aside = path + ".unreadable";
    if (!silk::moveAside(path, aside).ok()) return false;
    silk::log::error("the damaged save file was kept as ", aside);
    return true;
}

}  // namespace

std::string SaveSystem::SavePath() { return silk::dataFolder() + "/saves.kek"; }

std::string SaveSystem::UnreadablePath() { return SavePath() + ".unreadable"; }

void SaveSystem::Save() {
    const std::string path = SavePath();
    // The paths are compared, so a block set for one data folder does not stop saves in another.
    // Each save tries the move again, which lets saving resume in the same run once the cause is
    // gone.
    if (unreadableStillAt == path) {
        if (!keepUnreadableAside(path)) {
            silk::log::error("not saving: ", path, " holds a damaged save that could not be moved aside");
            return;
        }
        // Cleared only after the move succeeded. Left set, it would make the next save move the
        // fresh, good file aside as if it were damaged.
        unreadableStillAt.clear();
    }
    SaveData record(SaveData::globalMoneyCount, SaveData::globalLastSceneName, SaveData::globalLevelNumber,
                    SaveData::globalGameFinishedCounter, SaveData::globalSkinsProgress,
                    SaveData::globalSkinsRvProgress, SaveData::globalLastSkinNumber,
                    SaveData::globalElementsForRvOpened, SaveData::globalEnemiesDopSpeed,
                    SaveData::globalKeysForChestsCount, SaveData::globalFirstLaunchDate);
    silk::writeFileAtomic(path, nrbf::writeSaveData(record));  // a failure is logged there
}

void SaveSystem::Load() {
    const std::string path = SavePath();
    silk::FileRead file = silk::readFile(path, nrbf::kMaxSaveBytes);
    if (file.status == silk::ReadStatus::Missing) {
        silk::log::info("no save file at ", path, " yet; writing the current state");
        // This cannot loop back: Save never calls Load.
        Save();
        return;
    }
    std::string why = file.error;
    if (file.ok()) {
        nrbf::ReadResult read = nrbf::readSaveData(file.bytes);
        if (read.ok()) {
            // The record belongs to this call and is dropped on return, so its string and vectors
            // can be moved out instead of copied. A field added to the record needs a line here
            // and in Save, in the constructor's order there. The forced look is not in the record
            // and keeps its value.
            SaveData& r = *read.record;
            SaveData::globalMoneyCount = r.moneyCount;
            SaveData::globalLastSceneName = std::move(r.lastSceneName);
            SaveData::globalLevelNumber = r.levelNumber;
            SaveData::globalGameFinishedCounter = r.gameFinishedCounter;
            SaveData::globalSkinsProgress = std::move(r.skinsProgress);
            SaveData::globalSkinsRvProgress = std::move(r.skinsRvProgress);
            SaveData::globalLastSkinNumber = r.lastSkinNumber;
            SaveData::globalElementsForRvOpened = std::move(r.elementsForRvOpened);
            SaveData::globalEnemiesDopSpeed = r.enemiesDopSpeed;
            SaveData::globalKeysForChestsCount = r.keysForChestsCount;
            SaveData::globalFirstLaunchDate = r.firstLaunchDate;
            return;
        }
        why = read.error;
    }
    // The reason comes from the file read if that failed, otherwise from the decoder.
    silk::log::error("save file ", path, " cannot be loaded (", why, "); keeping the progress in memory");
    if (!keepUnreadableAside(path)) unreadableStillAt = path;
}
