#pragma once
// Whole-file reads and atomic writes for the data folder. Nothing here throws: every failure comes back
// as a status with a reason that names the path, and is logged as an error when it happens (a missing
// file on read is the one exception, since callers usually expect it and decide for themselves).

#include <cstddef>
#include <string>
#include <string_view>

namespace silk {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;  // the whole file when ok, else empty
    std::string error;  // why not, naming the path; empty when ok
    bool ok() const { return status == ReadStatus::Ok; }
};

struct FileResult {
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Reads the whole file, refusing (TooLarge) one longer than maxBytes before allocating for it: files
// from the data folder are untrusted and must not decide how much memory is taken.
FileRead readFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path with bytes so that a crash or power loss leaves either the old or the new
// content, never a mix: a temporary file in the same folder is written, flushed and synced, renamed over
// the target, and the folder is synced so the rename itself survives. On failure the target is
// untouched and the temporary file is removed. A folder that cannot be synced (some file systems refuse)
// is only a warning: the new content is in place by then.
FileResult writeFileAtomic(const std::string& path, std::string_view bytes);

bool fileExists(const std::string& path);

// Renames path to asidePath, replacing an older file there (one copy kept, the newest), and syncs the
// folder. Used to keep a damaged file for a person to look at before it would be overwritten.
FileResult moveAside(const std::string& path, const std::string& asidePath);

// Test seam: makes the next writeFileAtomic fail at the given step, as a full disk or a failing device
// would, so tests can check that the target survives and no temporary file is left behind.
enum class WriteStep { None, Create, Write, Sync, Rename };
void failNextWriteAt(WriteStep step);

}  // namespace silk
