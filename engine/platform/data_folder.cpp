/*
 * Decides which folder persistent data goes in and prepares it on use. dataFolder() takes the
 * override if one is set, otherwise works out the default afresh, then creates the folder if
 * needed and clears stale temporaries before returning the path. The override and the tidied path
 * share one mutex, held through the whole of dataFolder(), so a second thread waits until that
 * work is finished.
 */
#include "engine/platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace silk {
namespace {

struct Override {
    std::mutex mutex;
    std::string path;
    std::string tidied;  // the folder whose stale temporaries this run has removed
};

Override& override() {
    static Override o;
    return o;
}

// Stops at one character, so "/" stays the root instead of becoming empty; "/data//" gives
// "/data".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string homeFolder() {
    // An empty HOME counts as unset and falls through to the password entry.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

std::string defaultDataFolder() {
    // Relative XDG paths are invalid by the convention and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withoutTrailingSlash(xdg) + "/silkstrike";
    std::string home = homeFolder();
    if (!home.empty()) return withoutTrailingSlash(home) + "/.local/share/silkstrike";
    return "silkstrike-data";
}

void setDataFolder(std::string path) {
    Override& o = override();
    std::lock_guard lock(o.mutex);
    // An empty stored path is the sign for no override, which dataFolder() tests.
    o.path = path.empty() ? std::string() : withoutTrailingSlash(std::move(path));
}

std::string dataFolder() {
    Override& o = override();
    std::lock_guard lock(o.mutex);
    std::string path = o.path.empty() ? defaultDataFolder() : o.path;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        if (ec) log::error("data folder ", path, " cannot be created: ", ec.message());
    }
    if (o.tidied != path) {
        // Before this run writes anything there: a run killed mid-write leaves its temporary behind.
        o.tidied = path;
        removeStaleTemporaries(path);
    }
    return path;
}

std::string dataPath(std::string_view name) {
    std::string path = dataFolder();
    path += '/';
    path += name;
    return path;
}

}  // namespace silk
