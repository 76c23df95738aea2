/*
 * Opens files through one checked path and builds the size-bounded append file on it. The type is
 * checked on the open descriptor, not on the path, so nothing can be swapped in between check and
 * use. AppendFile tracks the size itself from the one found at opening, and turns the file over
 * before a write that would pass the bound.
 */
#include "engine/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace silk {
namespace {

std::string reasonFor(int error) {
    if (error == EISDIR) return "it is a folder";
    // What a FIFO without a reader, a socket or a device with nothing behind it answers a
    // non-blocking open for writing.
    if (error == ENXIO) return "it is not a regular file";
    return std::strerror(error);
}

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CREAT;

}  // namespace

OpenedFile openRegularFile(const std::string& path, int flags) {
    OpenedFile f;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        f.error = errno;
        f.reason = reasonFor(f.error);
        return f;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        f.reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        // A folder opened read-only gets this far; opened for writing, it already fails above with
        // EISDIR.
        f.reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    } else {
        f.fd = fd;
        f.size = static_cast<std::uint64_t>(info.st_size);
        return f;
    }
    ::close(fd);
    return f;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // Interrupted before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::unique_ptr<AppendFile> AppendFile::open(const std::string& path, std::uint64_t maxBytes, std::string* error) {
    OpenedFile f = openRegularFile(path, kAppendFlags);
    if (f.fd < 0) {
        if (error) *error = "cannot open " + path + ": " + f.reason;
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<AppendFile>(new AppendFile(path, maxBytes, f.fd, f.size));
}

AppendFile::AppendFile(std::string path, std::uint64_t maxBytes, int fd, std::uint64_t size)
    : path_(std::move(path)), maxBytes_(maxBytes), fd_(fd), size_(size) {}

AppendFile::~AppendFile() { ::close(fd_); }

std::string AppendFile::append(std::string_view bytes) {
    // With a bound of 100 and 90 bytes in the file, a line of 10 still fits and one of 11 starts a
    // new file. An empty file takes a line of any length, since turning it over would gain no
    // room.
    if (size_ > 0 && size_ + bytes.size() > maxBytes_) {
        if (std::string why = startAfresh(); !why.empty()) return why;
    }
    if (!writeAll(fd_, bytes)) return "cannot write " + path_ + ": " + std::strerror(errno);
    size_ += bytes.size();
    return {};
}

// The descriptor follows the renamed file, so fd_ stays valid until the new file is open. Closing
// it only then leaves the destructor exactly one descriptor to close, even when a step fails.
std::string AppendFile::startAfresh() {
    const std::string older = olderPath(path_);
    if (::rename(path_.c_str(), older.c_str()) != 0)
        return "cannot move " + path_ + " aside to " + older + ": " + std::strerror(errno);
    OpenedFile f = openRegularFile(path_, kAppendFlags);
    if (f.fd < 0) return "cannot open " + path_ + " afresh: " + f.reason;
    ::close(fd_);
    fd_ = f.fd;
    size_ = f.size;
    return {};
}

}  // namespace silk
