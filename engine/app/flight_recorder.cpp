/*
 * Keeps replay lines as bytes in a ring and turns them into a file on request. frameStarts() ages
 * out old frames and add() appends behind the newest line; both drop data through evictFrame(),
 * which knows a frame by the number its lines begin with. emit() formats for two callers: write()
 * gathers its pieces under the mutex, while onSignal() sends them to a descriptor without the
 * lock, so the ring's position and size are atomics and the paths are prepared beforehand.
 */
#include "engine/app/flight_recorder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace silk {

namespace {

// A signal handler is given no object, so it finds its recorder here; null means none is to write.
std::atomic<FlightRecorder*> gSignalled{nullptr};
// A write that logs (a full disk) must not start another one from the error listener.
thread_local bool tWriting = false;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

// write() may take only part of the bytes, so the loop goes on from there. An interrupted call is
// tried again; after another error the rest is dropped and the caller is not told.
void writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void copyPath(char* out, std::size_t cap, const std::string& text) {
    std::size_t n = std::min(text.size(), cap - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

FlightRecorder::FlightRecorder(std::string folder, std::string headerBeforeFrom, std::string headerAfterFrom)
    : folder_(std::move(folder)), headerA_(std::move(headerBeforeFrom)), headerB_(std::move(headerAfterFrom)),
      ring_(kRingBytes), frameTimes_(kTimes, 0.0) {
    copyPath(folderPath_, sizeof folderPath_, folder_);
    chooseNextPath();
}

FlightRecorder::~FlightRecorder() { removeSignalHandlers(); }

void FlightRecorder::chooseNextPath() {
    std::string best;
    struct timespec oldest{};
    // The first missing slot wins at once, otherwise the oldest modification time: with flight-1
    // and flight-3 present, flight-2 is chosen.
    for (int k = 1; k <= kFiles; ++k) {
        std::string p = folder_ + "/flight-" + std::to_string(k) + ".replay";
        struct stat st{};
        if (::stat(p.c_str(), &st) != 0) {
            best = p;
            break;
        }
        if (best.empty() || st.st_mtim.tv_sec < oldest.tv_sec ||
            (st.st_mtim.tv_sec == oldest.tv_sec && st.st_mtim.tv_nsec < oldest.tv_nsec)) {
            best = p;
            oldest = st.st_mtim;
        }
    }
    copyPath(path_, sizeof path_, best);
    copyPath(temp_, sizeof temp_, best + ".part");
}

// Reads the decimal number at pos, going round the ring's end, up to the first other character:
// "305 " gives 3, 30, 305. pos must be the start of a line, and lines must begin with their frame
// number.
std::uint64_t FlightRecorder::frameAt(std::size_t pos) const {
    std::uint64_t f = 0;
    for (std::size_t i = 0; i < 24; ++i) {
        char c = ring_[(pos + i) % ring_.size()];
        if (c < '0' || c > '9') break;
        f = f * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return f;
}

void FlightRecorder::evictFrame() {
    // The whole of the oldest frame goes, so the file always starts at a frame's first line.
    const std::size_t n = ring_.size();
    std::size_t head = head_.load(), used = used_.load();
    if (used == 0) return;
    const std::uint64_t frame = frameAt(head);
    while (used > 0 && frameAt(head) == frame) {
        std::size_t i = 0;
        while (i < used && ring_[(head + i) % n] != '\n') ++i;
        i = std::min(i + 1, used);
        head = (head + i) % n;
        used -= i;
        // The start moves before the size shrinks: a handler in between sees a little less, never junk.
        head_.store(head);
        used_.store(used);
    }
    evicted_.store(std::max(evicted_.load(), frame));
}

void FlightRecorder::frameStarts(std::uint64_t frame, double unscaledTime) {
    std::lock_guard lock(mutex_);
    frame_ = frame;
    now_ = unscaledTime;
    frameTimes_[frame % kTimes] = unscaledTime;
    while (used_.load() > 0) {
        const std::uint64_t oldest = frameAt(head_.load());
        // A time slot is reused after kTimes frames: frame 16385 overwrites slot 1, so frame 1 no
        // longer has a time and is evicted whatever its age. With now_ at 75, a known frame that
        // began at 15 or later stays and ends the loop.
        const bool known = frame_ - oldest < kTimes;
        if (known && frameTimes_[oldest % kTimes] >= now_ - kSeconds) break;
        evictFrame();
    }
}

void FlightRecorder::add(std::uint64_t frame, std::string_view line) {
    std::lock_guard lock(mutex_);
    const std::size_t n = ring_.size();
    // A line larger than the ring would keep the loop below running even with nothing left to
    // evict.
    if (line.size() >= n) return;
    while (n - used_.load() < line.size()) evictFrame();
    std::size_t at = (head_.load() + used_.load()) % n;
    // The copy may wrap: with n = 10, at = 8 and 5 bytes, 2 go to the end and 3 to the start.
    std::size_t first = std::min(line.size(), n - at);
    std::memcpy(ring_.data() + at, line.data(), first);
    std::memcpy(ring_.data(), line.data() + first, line.size() - first);
    // Only whole lines count as held, so a signal in the middle of a copy never writes half of one.
    used_.store(used_.load() + line.size());
    (void)frame;
}

template <class Out> void FlightRecorder::emit(Out out) const {
    out(headerA_.data(), headerA_.size());
    char digits[24];
    int k = 0;
    std::uint64_t from = evicted_.load() + 1;
    // Digits come out last first (305 as 5, 0, 3) and are turned round below, without a string
    // that might allocate.
    do digits[k++] = static_cast<char>('0' + from % 10);
    while ((from /= 10) > 0);
    char number[25];
    for (int i = 0; i < k; ++i) number[i + 1] = digits[k - 1 - i];
    number[0] = ' ';
    out(number, static_cast<std::size_t>(k + 1));
    out(headerB_.data(), headerB_.size());
    const std::size_t n = ring_.size(), head = head_.load(), used = used_.load();
    const std::size_t first = std::min(used, n - head);
    out(ring_.data() + head, first);
    out(ring_.data(), used - first);
}

std::string FlightRecorder::write(std::string_view why) {
    // Tested before locking: the mutex is not recursive, so a nested call on the writing thread
    // would deadlock.
    if (tWriting) return "";
    std::lock_guard lock(mutex_);
    tWriting = true;
    struct Done {
        ~Done() { tWriting = false; }
    } done;
    std::string text;
    text.reserve(headerA_.size() + headerB_.size() + used_.load() + 32);
    emit([&text](const char* p, std::size_t n) { text.append(p, n); });
    ::mkdir(folderPath_, 0755);
    const std::string path = path_;
    FileResult written = writeFileAtomic(path, text);
    if (!written) {
        log::warning("flight recorder: ", written.error);
        // lastWrite_ stays as it was, so the next error line tries again.
        return "";
    }
    lastWrite_ = now_;
    log::info("flight recorder: the last ", static_cast<int>(kSeconds), " s of input (", why, ") are in ", path);
    chooseNextPath();
    return path;
}

void FlightRecorder::writeForError() {
    if (tWriting) return;
    {
        // The lock ends with this block because write() takes the same mutex. After a write at
        // 100, an error at 130 is skipped and one at 160 writes; -1 means nothing was written yet.
        std::lock_guard lock(mutex_);
        if (lastWrite_ >= 0 && now_ - lastWrite_ < kSeconds) return;
    }
    write("an error was logged");
}

void FlightRecorder::onSignal(int sig) {
    // Taking the pointer lets only one signal write; a second fault, even inside this handler,
    // finds null and goes straight to the earlier handler. No lock is taken, as the interrupted
    // thread may hold it.
    FlightRecorder* r = gSignalled.exchange(nullptr);
    if (r) {
        ::mkdir(r->folderPath_, 0755);
        int fd = ::open(r->temp_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            r->emit([fd](const char* p, std::size_t n) { writeAll(fd, p, n); });
            ::fsync(fd);
            ::close(fd);
            ::rename(r->temp_, r->path_);
            static const char said[] = "flight recorder: fatal signal; the last minute of input is in ";
            writeAll(2, said, sizeof said - 1);
            writeAll(2, r->path_, std::strlen(r->path_));
            writeAll(2, "\n", 1);
        }
    }
    // The handler that was there before takes over, with the signal raised again (a fault sent by
    // another process would not come back on its own).
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        if (kSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
    ::raise(sig);
}

void FlightRecorder::installSignalHandlers() {
    FlightRecorder* none = nullptr;
    if (handlers_ || !gSignalled.compare_exchange_strong(none, this)) return;
    handlers_ = true;
    struct sigaction sa{};
    sa.sa_handler = &FlightRecorder::onSignal;
    sigemptyset(&sa.sa_mask);
    // Without SA_NODEFER the signal stays blocked while its handler runs, and the raise in
    // onSignal() would wait for the return.
    sa.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) ::sigaction(kSignals[i], &sa, &gPrevious[i]);
}

void FlightRecorder::removeSignalHandlers() {
    if (!handlers_) return;
    handlers_ = false;
    FlightRecorder* self = this;
    if (gSignalled.compare_exchange_strong(self, nullptr))
        for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
}

}  // namespace silk
