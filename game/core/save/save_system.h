#pragma once
// Copies the SaveData state to and from the save file, "/saves.kek" in the data folder.
//
// Writes are atomic (temporary file, sync, rename), so a crash mid-save leaves the previous save.
//
// What is done with a save file that cannot be used depends on whether its content was seen:
// - Read whole and proven damaged (refused by the reader, or too large to be a save): logged, and
//   moved aside to saves.kek.unreadable, or saves.kek.unreadable-2, -3, ... when that is taken, so
//   every copy kept stays as it was; the state in memory is left as it was and the next save writes
//   a fresh file.
// - Not readable at all (no permission, an I/O error, a folder or FIFO in its place): it may hold
//   the player's progress, so it is left where it is and no save of this run writes over it (logged
//   when the file is read, and once more at the first save refused).

#include <string>

class SaveSystem {
public:
    SaveSystem() = delete;

    // Writes the eleven saved fields of the state to the save file.
    static void Save();

    // Boot's read of the save file into the state: the first call of a run reads it (or, when there
    // is no file yet, writes the current state); every later call does nothing. Every way into the
    // game calls it, so whichever runs first loads and the file is read once.
    static void Load();

    // Reads the save file into the state again (the save manager's reread after a scene load), unless
    // the file is not to be trusted to hold this run's progress: saves are refused this run or the last
    // save failed.
    static void Reload();

    // Whether this run refuses to write the save file (it exists and could not be read).
    static bool SavesRefused();

    // Forgets what this run knows of the save file (loaded, refused, last save failed), as a new
    // process starts; for tests that play a second launch in one process.
    static void ForgetRun();

    static std::string SavePath();
    // Where the first damaged save is kept; later ones get "-2", "-3", ... after it.
    static std::string UnreadablePath();
    static constexpr int kMaxKeptUnreadable = 100;
};
