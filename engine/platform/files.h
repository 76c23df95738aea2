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
// from the data folder are untrusted and must not decide how much memory is taken. Anything but a
// regular file (a folder, a FIFO, a device) is Failed without being read, and never blocks: a FIFO
// with no writer would otherwise hang the caller for good (the open is openRegularFile's, the one every
// file of the data folder goes through).
FileRead readFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path with bytes so that a crash or power loss leaves either the old or the new
// content, never a mix: a temporary file in the same folder is written, flushed and synced, renamed over
// the target, and the folder is synced so the rename itself survives. On failure the target is
// untouched and the temporary file is removed. A folder that cannot be synced (some file systems refuse)
// is only a warning: the new content is in place by then.
//
// The temporary is named path + ".tmp." + 16 random hex digits and created exclusively, with a new
// name on a clash, so one left by a killed run (whatever its process id) never blocks a write.
FileResult writeFileAtomic(const std::string& path, std::string_view bytes);

// Whether a file name is one of writeFileAtomic's temporaries (also the "NAME.tmp.PID.N" form that
// earlier versions used).
bool isAtomicWriteTemporary(std::string_view fileName);

// Removes the temporaries that a killed run left in folder (regular files only, our pattern only),
// logging each; how many were removed. Run it before anything writes there in this run.
int removeStaleTemporaries(const std::string& folder);

bool fileExists(const std::string& path);

// Renames path to asidePath, replacing an older file there (one copy kept, the newest), and syncs the
// folder. Used to keep a damaged file for a person to look at before it would be overwritten.
FileResult moveAside(const std::string& path, const std::string& asidePath);

// Renames path to the first free name of asideBase, asideBase-2, asideBase-3, ... (at most
// maxCopies of them), never replacing a file that is there, and syncs the folder; *keptAs is the
// name used. Every copy kept stays as it was: a later one never takes an earlier one's place.
FileResult keepAside(const std::string& path, const std::string& asideBase, int maxCopies, std::string* keptAs);

// Test seam: makes the next writeFileAtomic fail at the given step, as a full disk or a failing device
// would, so tests can check that the target survives and no temporary file is left behind.
enum class WriteStep { None, Create, Write, Sync, Rename };
void failNextWriteAt(WriteStep step);

// Test seam: makes the next readFile of path fail, at opening (as for a file the process may not
// read, EACCES; tests run as root, who may read anything) or at reading (an I/O error, EIO).
enum class ReadStep { None, Open, Read };
void failNextReadAt(ReadStep step, std::string path);

}  // namespace silk
