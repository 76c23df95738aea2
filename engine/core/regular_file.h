#pragma once
// Opening the files a player's data folder holds, whose place anyone may have filled with something
// else: a folder, a FIFO, a device. Every such file is opened here, one way, and nothing here blocks or
// logs (the log itself writes through an AppendFile): failures come back as text that names the path.
//
//   OpenedFile f = openRegularFile(path, O_RDONLY);
//   if (f.fd < 0) return refuse(f.reason);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace silk {

struct OpenedFile {
    int fd = -1;            // -1 when refused; else the caller's to close
    int error = 0;          // the open's errno when it failed (ENOENT: none there); 0 when the type refused it
    std::string reason;     // why refused: "it is a folder", "it is not a regular file", or the system's words
    std::uint64_t size = 0; // at the open
};

// Opens path with flags (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...; created files get mode 0666 less
// the umask) and refuses anything but a regular file, closing it again unread and unwritten. The open is
// non-blocking, so a FIFO in the file's place answers at once instead of waiting for its other end for
// good; it is never taken as a controlling terminal, and is closed on exec.
OpenedFile openRegularFile(const std::string& path, int flags);

// Writes all of bytes to fd, going on after an interruption or a short write; false with errno set.
bool writeAll(int fd, std::string_view bytes);

// A file that lines are added to run after run (the log, analytics), opened as above and kept to a
// bounded size: when a line would take it past maxBytes, the file is renamed to path + ".1" (replacing
// the one there) and a fresh one is started, so the two hold the last maxBytes or so, in whole lines.
// A file that is already past the bound when opened (one from before the bound) goes to ".1" whole at
// the first line, and is replaced at the next turn.
class AppendFile {
public:
    // Null, with why in *error (naming the path), when path cannot be opened as a regular file.
    static std::unique_ptr<AppendFile> open(const std::string& path, std::uint64_t maxBytes, std::string* error);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Adds bytes, a whole line with its newline: empty when done, else why not (naming the path). After a
    // failure the file is of no more use.
    std::string append(std::string_view bytes);
    const std::string& path() const { return path_; }
    static std::string olderPath(const std::string& path) { return path + ".1"; }

private:
    AppendFile(std::string path, std::uint64_t maxBytes, int fd, std::uint64_t size);
    std::string startAfresh();

    std::string path_;
    std::uint64_t maxBytes_;
    int fd_;
    std::uint64_t size_;
};

}  // namespace silk
