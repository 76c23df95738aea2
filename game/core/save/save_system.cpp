#include "game/core/save/save_system.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_data.h"

namespace {

// What this run knows of the save file, by its path (tests move the data folder between runs).
struct Run {
    std::string loaded;   // Load() has run for this path
    std::string refused;  // this path exists but could not be read: never written this run
    bool refusalLogged = false;
    bool lastSaveFailed = false;
};

Run run;

// Reads the file into the state; on any failure the state keeps its values.
void readIntoState(const std::string& path) {
    silk::FileRead file = silk::readFile(path, nrbf::kMaxSaveBytes);
    if (file.status == silk::ReadStatus::Missing) {
        silk::log::info("no save file at ", path, " yet; writing the current state");
        SaveSystem::Save();
        return;
    }
    if (file.status == silk::ReadStatus::Failed) {
        // Not seen, so not known to be damaged: it may well be the player's progress, readable again
        // on the next start.
        silk::log::error("save file ", path, " cannot be read (", file.error,
                         "); it is left as it is and this run will not save over it");
        run.refused = path;
        return;
    }
    std::string why = file.error;
    if (file.ok()) {
        nrbf::ReadResult read = nrbf::readSaveData(file.bytes);
        if (read.ok()) {
            SaveData::ToGlobals(std::move(*read.record));
            return;
        }
        why = read.error;
    }
    silk::log::error("save file ", path, " cannot be loaded (", why, "); keeping the progress in memory");
    std::string keptAs;
    if (silk::keepAside(path, SaveSystem::UnreadablePath(), SaveSystem::kMaxKeptUnreadable, &keptAs).ok()) {
        silk::log::error("the damaged save file was kept as ", keptAs);
    } else {
        run.refused = path;  // not overwritten unseen: a person may still want to look at it
    }
}

}  // namespace

std::string SaveSystem::SavePath() { return silk::dataFolder() + "/saves.kek"; }

std::string SaveSystem::UnreadablePath() { return SavePath() + ".unreadable"; }

void SaveSystem::Save() {
    const std::string path = SavePath();
    if (run.refused == path) {
        if (!run.refusalLogged) {
            silk::log::error("not saving: ", path, " could not be read at start and is kept as it is; ",
                             "this run's progress stays in memory only");
            run.refusalLogged = true;
        }
        return;
    }
    // A failure is logged there.
    run.lastSaveFailed = !silk::writeFileAtomic(path, nrbf::writeSaveData(SaveData::FromGlobals())).ok();
}

void SaveSystem::Load() {
    const std::string path = SavePath();
    if (run.loaded == path) return;
    run.loaded = path;
    readIntoState(path);
}

void SaveSystem::Reload() {
    const std::string path = SavePath();
    if (run.refused == path || run.lastSaveFailed) return;
    run.loaded = path;
    readIntoState(path);
}

bool SaveSystem::SavesRefused() { return run.refused == SavePath(); }

void SaveSystem::ForgetRun() { run = Run{}; }
