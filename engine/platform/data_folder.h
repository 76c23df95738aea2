#pragma once
// The folder where everything that must survive a restart lives: the save file, the settings store,
// the analytics log. On desktop it follows the XDG convention; on Android the app layer points it at
// the app's internal storage with setDataFolder() before anything reads or writes there.

#include <string>
#include <string_view>

namespace silk {

// $XDG_DATA_HOME/silkstrike when XDG_DATA_HOME is an absolute path, else ~/.local/share/silkstrike
// ($HOME, else the password database), else ./silkstrike-data as a last resort.
std::string defaultDataFolder();

// Overrides the folder for the rest of the run (`--data-dir`, tests). An empty path goes back to the
// default. The folder need not exist yet.
void setDataFolder(std::string path);

// The folder in use, without a trailing slash. It is created (with its parents) when missing; a
// failure to create it is logged as an error and the path is still returned, so the write that
// follows reports its own failure.
std::string dataFolder();

// One game at a time per data folder: a second game would write its stale state over the first one's
// progress when it quits, and its boot would take the first one's saves under way for a killed run's
// leftovers. So a game claims the folder before anything reads or writes there: an advisory lock
// (flock) on kLockFile there, taken without waiting and held for the rest of the process. The system
// lets it go when the process ends, however it ends, so a killed game never blocks the next one and the
// lock file left behind means nothing by itself (`flock DIR/silkstrike.lock COMMAND` holds a folder
// from a shell). Only the holder removes the temporaries that a killed run's atomic writes left
// there, the first time it claims the folder; while another process holds it, they may be that one's
// writes under way. Tools that only read, and tests, need not claim.
inline constexpr const char* kLockFile = "silkstrike.lock";
enum class FolderClaim {
    Ours,      // held by this process, from now or from before
    InUse,     // another process holds it; nothing in the folder was touched
    Unlocked,  // the lock cannot be had (its file cannot be opened, or the file system has no locks):
               // logged; temporaries are left alone, since nobody can tell whose they are
};
FolderClaim claimDataFolder();
// Lets go of the folder this process holds, if any (tests that play a second process).
void releaseDataFolder();

// dataFolder() + "/" + name.
std::string dataPath(std::string_view name);

}  // namespace silk
