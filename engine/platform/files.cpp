/*
 * Reads whole files up to a size cap, replaces files so that a reader sees either the old bytes or
 * the new, and moves files out of the way under other names. A write goes to a randomly named
 * temporary beside its target, which is synced and then renamed over it. The cleanup pass
 * recognises such temporaries by name alone, so the naming and the matching must change together.
 * Two process-wide one-shot switches make a chosen read or write step fail, so that the error
 * paths can be exercised.
 */
#include "engine/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"

namespace silk {
namespace {

// None means nothing is armed. The switch is not tied to a path: the next write to reach the armed
// step uses it up, whatever file it writes.
std::atomic<WriteStep> injectedFailure{WriteStep::None};

struct ReadFailure {
    std::mutex mutex;
    ReadStep step = ReadStep::None;
    std::string path;
};

ReadFailure& readFailure() {
    static ReadFailure f;
    return f;
}

// True when the seam asks this read of path to fail at this step; it then fires no more.
bool injectedRead(ReadStep step, const std::string& path) {
    ReadFailure& f = readFailure();
    std::lock_guard lock(f.mutex);
    // A read of another path, or another step of the same read, leaves the failure armed.
    if (f.step != step || f.path != path) return false;
    f.step = ReadStep::None;
    return true;
}

constexpr std::string_view kTempMark = ".tmp.";
// isAtomicWriteTemporary() expects exactly this many hex digits, so it must match the width in
// tempPathFor()'s format.
constexpr std::size_t kTempDigits = 16;

// 64 bits for a temporary's name, fresh from the system's source on every call, so that neither a
// reused process id nor a forked copy of this process can repeat a name. Should that source fail,
// the clock and a counter still make a clash unlikely, and the exclusive create catches the rest.
std::uint64_t tempNameBits() {
    static std::atomic<std::uint64_t> counter{0};
    try {
        std::random_device device;
        // Each draw gives 32 bits; the first fills the upper half and the second the lower.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // Unsigned arithmetic wraps, which is harmless here. The counter separates two calls that
        // read the same clock tick.
        return now * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ counter++;
    }
}

// The temporary sits in the target's own folder, since rename() cannot cross file systems. For
// "save" the result looks like "save.tmp.00000000000000ff", zero-padded to 16 digits.
std::string tempPathFor(const std::string& path) {
    char digits[kTempDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(tempNameBits()));
    return path + std::string(kTempMark) + digits;
}

// An empty string is refused explicitly, because std::all_of is true on an empty range.
template <class Test> bool allOf(std::string_view s, Test test) {
    return !s.empty() && std::all_of(s.begin(), s.end(), test);
}

std::string describeErrno(int error) { return std::strerror(error); }

// "save" gives ".", "/save" gives "/", and "/data/save" gives "/data".
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// True when the seam asks this step to fail; the failure then reads like an I/O error.
bool injected(WriteStep step) {
    // Compare and reset happen in one atomic step, so of several threads reaching the step only
    // one gets the failure. A mismatch overwrites expected, hence the local copy.
    WriteStep expected = step;
    return injectedFailure.compare_exchange_strong(expected, WriteStep::None);
}

FileResult failure(std::string error) {
    log::error(error);
    return FileResult{std::move(error)};
}

// Syncing a file does not cover its directory entry. Syncing the folder makes a rename in it last
// through a power loss; why is written only on failure.
bool syncFolder(const std::string& folder, std::string* why) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = describeErrno(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) *why = describeErrno(errno);
    ::close(fd);
    return ok;
}

}  // namespace

FileRead readFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    OpenedFile opened;
    if (injectedRead(ReadStep::Open, path)) opened.error = EACCES, opened.reason = describeErrno(EACCES);
    else opened = openRegularFile(path, O_RDONLY);
    // A nonzero error is a system error. A failed open that carries only a reason is handled by
    // the next branch.
    if (opened.fd < 0 && opened.error != 0) {
        // A missing file gets its own status and is not logged, so callers can treat it as an
        // ordinary case.
        if (opened.error == ENOENT || opened.error == ENOTDIR) {  // ENOTDIR: a folder on the way is a file
            result.status = ReadStatus::Missing;
            result.error = path + " does not exist";
            return result;
        }
        result.error = "cannot open " + path + ": " + opened.reason;
        log::error(result.error);
        return result;
    }
    if (opened.fd < 0) {
        result.error = "cannot read " + path + ": " + opened.reason;
        log::error(result.error);
        return result;
    }
    const int fd = opened.fd;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (opened.size > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = path + " is " + std::to_string(opened.size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " allowed";
        ::close(fd);
        log::error(result.error);
        return result;
    }
    // The size can change under us; read up to one byte past the cap to notice a file that grew.
    const std::size_t overCap = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    std::string bytes(static_cast<std::size_t>(opened.size), '\0');
    std::size_t filled = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows and reads again until
        // read() returns 0. With a cap of 10000 and a 6000-byte file, it grows to min(10001,
        // 10096) = 10001. If all 10001 bytes fill up, the file is over the cap and the loop stops.
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(overCap, bytes.size() + 4096));
        }
        ssize_t n = injectedRead(ReadStep::Read, path) ? (errno = EIO, -1)
                                                       : ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            // A signal interrupted the read before any data arrived; try again.
            if (errno == EINTR) continue;
            result.error = "cannot read " + path + ": " + describeErrno(errno);
            ::close(fd);
            log::error(result.error);
            return result;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (filled > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = path + " grew past the " + std::to_string(maxBytes) + " bytes allowed while being read";
        log::error(result.error);
        return result;
    }
    // Cuts off the unused room added while looking for the end, or left over when the file shrank
    // after it was opened.
    bytes.resize(filled);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

// The order matters: write, sync, close, rename, then sync the folder. Renaming before the data is
// synced could leave the real name on incomplete contents after a crash. Until the rename
// succeeds, the existing file at path is untouched.
FileResult writeFileAtomic(const std::string& path, std::string_view bytes) {
    const std::string folder = folderOf(path);
    std::string temp;
    int fd = -1;
    if (injected(WriteStep::Create)) {
        temp = tempPathFor(path);
        // The shared failure message below reads errno, so the injected failure has to set it.
        errno = EIO;
    } else {
        // A clash means another name, not a failure: a few tries, each with fresh random digits.
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            temp = tempPathFor(path);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Only a name clash is worth another try; any other error, such as a missing folder,
            // would just repeat.
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd < 0) return failure("cannot write " + path + ": creating " + temp + ": " + describeErrno(errno));

    // The error comes in as an argument because close() and unlink() may change errno before the
    // message is built.
    auto abandon = [&](const std::string& step, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failure("cannot write " + path + ": " + step + ": " + describeErrno(error));
    };
    if (injected(WriteStep::Write)) return abandon("writing", ENOSPC);
    if (!writeAll(fd, bytes)) return abandon("writing", errno);
    if (injected(WriteStep::Sync)) return abandon("syncing", EIO);
    if (::fsync(fd) != 0) return abandon("syncing", errno);
    // close() can report a delayed write error. The descriptor must not be closed a second time
    // even then, so this path cleans up by itself instead of calling abandon().
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot write " + path + ": closing: " + describeErrno(error));
    }
    if (injected(WriteStep::Rename) ? (errno = EIO, true) : ::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot write " + path + ": replacing it: " + describeErrno(error));
    }
    std::string why;
    // The new contents are already in place under the real name, so a failed folder sync is only a
    // warning and the write counts as done.
    if (!syncFolder(folder, &why)) log::warning("wrote ", path, " but could not sync its folder: ", why);
    return {};
}

bool isAtomicWriteTemporary(std::string_view name) {
    // The last mark decides, so a target whose own name contains ".tmp." still matches. A mark at
    // position 0 is refused, since no target name stands before it.
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view suffix = name.substr(mark + kTempMark.size());
    if (suffix.size() == kTempDigits && allOf(suffix, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) return true;
    // A second accepted form is two decimal numbers joined by a dot, as in "save.tmp.123.4".
    // "save.tmp.123" and "save.tmp.12.x" are not matched.
    const std::size_t dot = suffix.find('.');
    auto digits = [](char c) { return c >= '0' && c <= '9'; };
    return dot != std::string_view::npos && allOf(suffix.substr(0, dot), digits) &&
           allOf(suffix.substr(dot + 1), digits);
}

// A name cannot tell a stale temporary from one being written right now, so the caller must make
// sure no write is under way in the folder. claimDataFolder() does this by calling only once it
// has the lock.
int removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;  // a folder not made yet holds nothing stale
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!isAtomicWriteTemporary(name)) continue;
        const std::string path = folder + "/" + std::string(name);
        struct stat info {};
        // lstat() does not follow links, so a symbolic link or a folder with a matching name is
        // left alone.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) {
            log::info("removed ", path, ", left by an earlier run that ended while writing");
            ++removed;
        } else {
            log::warning("cannot remove ", path, ", left by an earlier run: ", describeErrno(errno));
        }
    }
    ::closedir(dir);
    return removed;
}

bool fileExists(const std::string& path) {
    // A symbolic link counts as existing even when its target is gone.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Replaces whatever file already stands at asidePath; keepAside() is the one that looks for a free
// name.
FileResult moveAside(const std::string& path, const std::string& asidePath) {
    if (::rename(path.c_str(), asidePath.c_str()) != 0)
        return failure("cannot move " + path + " aside to " + asidePath + ": " + describeErrno(errno));
    std::string why;
    if (!syncFolder(folderOf(asidePath), &why))
        log::warning("moved ", path, " aside but could not sync its folder: ", why);
    return {};
}

// Tries the plain name first and then numbers from 2: with base "save.bad" and maxCopies 3, the
// candidates are "save.bad", "save.bad-2" and "save.bad-3". Existing copies are kept, and when all
// names are taken the original stays where it is.
FileResult keepAside(const std::string& path, const std::string& asideBase, int maxCopies, std::string* keptAs) {
    for (int n = 1; n <= maxCopies; ++n) {
        const std::string aside = n == 1 ? asideBase : asideBase + "-" + std::to_string(n);
        // A hard link claims the name only when it is free; rename would replace what is there.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            // After link() the file has both names, and dropping the old one completes the move.
            // If that fails, the new name is removed again, so the file is back under its old name
            // only.
            if (::unlink(path.c_str()) != 0) {
                int error = errno;
                ::unlink(aside.c_str());
                return failure("cannot move " + path + " aside to " + aside + ": " + describeErrno(error));
            }
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == EPERM || errno == EACCES || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
            // No hard links here (some file systems and sandboxes allow none): look first, then
            // rename. Only another process keeping a copy at this very moment could slip in between.
            struct stat info {};
            if (::lstat(aside.c_str(), &info) == 0) continue;
            if (::rename(path.c_str(), aside.c_str()) != 0)
                return failure("cannot move " + path + " aside to " + aside + ": " + describeErrno(errno));
        } else {
            return failure("cannot move " + path + " aside to " + aside + ": " + describeErrno(errno));
        }
        std::string why;
        if (!syncFolder(folderOf(aside), &why)) log::warning("moved ", path, " aside but could not sync its folder: ", why);
        // Written only on success; pass null when the chosen name does not matter.
        if (keptAs) *keptAs = aside;
        return {};
    }
    return failure("cannot move " + path + " aside: " + asideBase + " and its " + std::to_string(maxCopies - 1) +
                   " numbered copies are all taken");
}

// Passing None disarms a failure that has not fired yet.
void failNextWriteAt(WriteStep step) { injectedFailure = step; }

void failNextReadAt(ReadStep step, std::string path) {
    ReadFailure& f = readFailure();
    // Step and path change under one lock, so a concurrent read cannot pair the new step with the
    // old path.
    std::lock_guard lock(f.mutex);
    f.step = step;
    f.path = std::move(path);
}

}  // namespace silk
