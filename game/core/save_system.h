#pragma once
// Copies the SaveData state to and from the save file, "/saves.kek" in the data folder.
//
// Writes are atomic (temporary file, sync, rename), so a crash mid-save leaves the previous save. A
// save file that exists but cannot be used (unreadable, damaged, too large) is logged as an error and
// moved aside to saves.kek.unreadable (the newest such file kept), and the state in memory is left as
// it was; the next save then writes a fresh file without destroying what the player had.

#include <string>

class SaveSystem {
public:
    SaveSystem() = delete;

    // Writes the eleven saved fields of the state to the save file.
    static void Save();
    // Reads the save file into the state; writes the current state instead when there is no file yet.
    static void Load();

    static std::string SavePath();
    static std::string UnreadablePath();
};
