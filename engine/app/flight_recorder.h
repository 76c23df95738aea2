#pragma once
// The flight recorder: the last minute of a run's recorded lines, kept in memory so that a run that
// goes wrong leaves a replay file behind. The lines live in one ring of fixed size (no allocation per
// frame); the oldest frames go first, once they are more than kSeconds old or when the ring is full.
//
// It is written as a replay file into the data folder's replays/ folder, keeping at most kFiles there
// (flight-1.replay ... the oldest is written over): when an error line is logged (at most once a minute),
// from the debug screen, and on a fatal signal. The signal handler only copies bytes already formatted
// (the header, the ring, the file name chosen in advance) with open/write/fsync/rename, so it stays
// within what a handler may safely do.
//
// A file whose input does not begin at frame 1 ("from" in its header) holds the last minute only:
// replaying it shows the input, but the state before that minute is not in it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace silk {

class FlightRecorder {
public:
    static constexpr double kSeconds = 60;
    static constexpr std::size_t kRingBytes = 2u << 20;
    static constexpr int kFiles = 3;
    static constexpr const char* kFolder = "replays";

    // `folder`: where replay files go (made when first written). `headerBeforeFrom` is the header up
    // to and including "from", `headerAfterFrom` the rest from the newline after its number.
    FlightRecorder(std::string folder, std::string headerBeforeFrom, std::string headerAfterFrom);
    ~FlightRecorder();
    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    // Main thread, at the start of each frame: the frame's unscaled time, for the minute.
    void frameStarts(std::uint64_t frame, double unscaledTime);
    // One line (with its newline) of that frame.
    void add(std::uint64_t frame, std::string_view line);

    // Writes a replay file now; its path, or empty (the reason in the log). Any thread.
    std::string write(std::string_view why);
    // For an error line: writes unless one was written in the last kSeconds.
    void writeForError();

    // The handler that writes on SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, then hands the signal
    // on to the one there before; one recorder at a time.
    void installSignalHandlers();
    void removeSignalHandlers();

    // What the next file will be (the oldest or a missing slot).
    std::string nextPath() const { return path_; }
    std::size_t bytesHeld() const { return used_.load(); }
    std::uint64_t firstFrame() const { return evicted_.load() + 1; }

private:
    static void onSignal(int sig);
    void chooseNextPath();
    void evictFrame();
    std::uint64_t frameAt(std::size_t pos) const;
    // The file's bytes, in pieces, from what is held now (no allocation: the signal handler uses it).
    template <class Out> void emit(Out out) const;

    std::string folder_, headerA_, headerB_;
    std::vector<char> ring_;
    std::atomic<std::size_t> head_{0}, used_{0};
    std::atomic<std::uint64_t> evicted_{0};   // every frame up to this one is gone from the ring
    static constexpr std::size_t kTimes = 16384;
    std::vector<double> frameTimes_;           // by frame % kTimes
    std::uint64_t frame_ = 0;
    double now_ = 0, lastWrite_ = -1;
    // Filled in advance for the signal handler.
    char path_[1024] = {}, temp_[1040] = {}, folderPath_[1024] = {};
    mutable std::mutex mutex_;
    bool handlers_ = false;
};

}  // namespace silk
