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
// follows reports its own failure. The first time a run uses a folder, the temporaries that a
// killed run's atomic writes left there are removed.
std::string dataFolder();

// dataFolder() + "/" + name.
std::string dataPath(std::string_view name);

}  // namespace silk
