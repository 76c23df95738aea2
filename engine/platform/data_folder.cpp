/*
 * Decides which folder holds the persistent data, creates it on demand and claims it for one
 * process through a file lock. One mutex-guarded record keeps the override path together with the
 * lock descriptor. An override belongs before the claim: changing it later leaves the lock on the
 * earlier folder until the next claim.
 */
#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/platform/files.h"

namespace silk {
namespace {

struct Override {
    std::mutex mutex;
    std::string path;
    int lockFd = -1;     // this process's hold on `locked`
    std::string locked;
};

Override& override() {
    static Override o;
    return o;
}

// The size check keeps the root folder intact: "/data//" becomes "/data", but "/" stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string homeFolder() {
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
    o.path = path.empty() ? std::string() : withoutTrailingSlash(std::move(path));
}

std::string dataFolder() {
    Override& o = override();
    std::lock_guard lock(o.mutex);
    // Worked out afresh on each call, so without an override a changed environment variable moves
    // the folder.
    std::string path = o.path.empty() ? defaultDataFolder() : o.path;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        if (ec) log::error("data folder ", path, " cannot be created: ", ec.message());
    }
    return path;
}

FolderClaim claimDataFolder() {
    // dataFolder() takes the same mutex, so it has to run before the lock below; the other order
    // would deadlock.
    const std::string folder = dataFolder();
    Override& o = override();
    std::lock_guard lock(o.mutex);
    if (o.lockFd >= 0 && o.locked == folder) return FolderClaim::Ours;
    // The folder changed since the last claim. The old lock goes first, so if the new claim fails
    // this process holds no folder at all.
    if (o.lockFd >= 0) ::close(o.lockFd), o.lockFd = -1, o.locked.clear();
    const std::string path = folder + "/" + kLockFile;
    auto unlocked = [&](const std::string& why) {
        log::error("cannot lock the data folder ", folder, " (", why, "); another game on it would go unnoticed, ",
                   "and what a killed run left there stays");
        return FolderClaim::Unlocked;
    };
    // flock needs no write access, so read-only is enough; the file is created if missing and
    // nothing is written to it.
    OpenedFile file = openRegularFile(path, O_RDONLY | O_CREAT);
    if (file.fd < 0) return unlocked("cannot open " + path + ": " + file.reason);
    int result = 0;
    while ((result = ::flock(file.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(file.fd);
        if (error == EWOULDBLOCK) return FolderClaim::InUse;
        return unlocked(path + ": " + std::strerror(error));
    }
    // The descriptor stays open on purpose: closing it would drop the lock.
    o.lockFd = file.fd;
    o.locked = folder;
    // Before this run writes anything there: a run killed mid-write leaves its temporary behind.
    removeStaleTemporaries(folder);
    return FolderClaim::Ours;
}

void releaseDataFolder() {
    Override& o = override();
    std::lock_guard lock(o.mutex);
    // Closing releases the lock; the lock file itself stays on disk.
    if (o.lockFd >= 0) ::close(o.lockFd);
    o.lockFd = -1;
    o.locked.clear();
}

std::string dataPath(std::string_view name) {
    std::string path = dataFolder();
    path += '/';
    path += name;
    return path;
}

}  // namespace silk
