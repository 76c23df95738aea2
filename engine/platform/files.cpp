#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace silk {
namespace {

std::atomic<WriteStep> injectedFailure{WriteStep::None};
std::atomic<unsigned> tempCounter{0};

std::string describeErrno(int error) { return std::strerror(error); }

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// True when the seam asks this step to fail; the failure then reads like an I/O error.
bool injected(WriteStep step) {
    WriteStep expected = step;
    return injectedFailure.compare_exchange_strong(expected, WriteStep::None);
}

FileResult failure(std::string error) {
    log::error(error);
    return FileResult{std::move(error)};
}

// Retries on interruption; a descriptor that reads or writes short is simply continued.
bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) {  // ENOTDIR: a folder on the way is a file
            result.status = ReadStatus::Missing;
            result.error = path + " does not exist";
            return result;
        }
        result.error = "cannot open " + path + ": " + describeErrno(error);
        log::error(result.error);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = errno;
        bool statted = info.st_mode != 0;
        result.error = "cannot read " + path + ": " +
                       (!statted                  ? describeErrno(error)
                        : S_ISDIR(info.st_mode) ? std::string("it is a folder")
                                                : std::string("it is not a regular file"));
        ::close(fd);
        log::error(result.error);
        return result;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.error = path + " is " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " allowed";
        ::close(fd);
        log::error(result.error);
        return result;
    }
    // The size can change under us; read up to one byte past the cap to notice a file that grew.
    const std::size_t overCap = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(overCap, bytes.size() + 4096));
        }
        ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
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
    bytes.resize(filled);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

FileResult writeFileAtomic(const std::string& path, std::string_view bytes) {
    const std::string folder = folderOf(path);
    const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(tempCounter++);

    int fd = injected(WriteStep::Create) ? (errno = EIO, -1)
                                         : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return failure("cannot write " + path + ": creating " + temp + ": " + describeErrno(errno));

    auto abandon = [&](const std::string& step, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failure("cannot write " + path + ": " + step + ": " + describeErrno(error));
    };
    if (injected(WriteStep::Write)) return abandon("writing", ENOSPC);
    if (!writeAll(fd, bytes)) return abandon("writing", errno);
    if (injected(WriteStep::Sync)) return abandon("syncing", EIO);
    if (::fsync(fd) != 0) return abandon("syncing", errno);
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
    if (!syncFolder(folder, &why)) log::warning("wrote ", path, " but could not sync its folder: ", why);
    return {};
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

FileResult moveAside(const std::string& path, const std::string& asidePath) {
    if (::rename(path.c_str(), asidePath.c_str()) != 0)
        return failure("cannot move " + path + " aside to " + asidePath + ": " + describeErrno(errno));
    std::string why;
    if (!syncFolder(folderOf(asidePath), &why))
        log::warning("moved ", path, " aside but could not sync its folder: ", why);
    return {};
}

void failNextWriteAt(WriteStep step) { injectedFailure = step; }

}  // namespace silk
