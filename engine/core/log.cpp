/*
 * Sends each line either to the innermost hold on the calling thread or, under one mutex, to the
 * console, the file and the open captures. Held lines skip all outputs, and the listener too,
 * until the vector overload of write replays them. Reporting a failed file and calling the
 * listener both happen after the mutex is released, since both can come back into write.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/core/regular_file.h"

namespace silk::log {
namespace {

struct State {
    std::mutex mutex;
    std::unique_ptr<AppendFile> file;
    bool echo = true;
    std::vector<Capture*> captures;
    std::atomic<ErrorListener> errorListener{nullptr};
};

// Built on first use, so a line logged while other statics are still being constructed finds it
// ready.
State& state() {
    static State s;
    return s;
}

// Top of this thread's stack of holds, linked through outer_; null means lines go straight out.
thread_local Hold* tHold = nullptr;

const char* prefix(Level level) {
    switch (level) {
        case Level::Info: return "";
        case Level::Warning: return "warning: ";
        case Level::Error: return "error: ";
    }
    return "";
}

}  // namespace

void write(Level level, std::string_view text) {
    if (tHold) {
        tHold->held_.push_back({level, std::string(text)});
        return;
    }
    State& s = state();
    // Carries the failure out of the locked block: the report calls write again, which would
    // deadlock on this non-recursive mutex.
    std::string fileFailed;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) {
            std::FILE* out = level == Level::Info ? stdout : stderr;
            // A string_view need not end in a null, so the length goes in as the precision.
            std::fprintf(out, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
            std::fflush(out);
        }
        if (s.file) {
            fileFailed = s.file->append(std::string(prefix(level)).append(text).append("\n"));
            if (!fileFailed.empty()) s.file.reset();
        }
        for (Capture* c : s.captures) c->entries_.push_back({level, std::string(text)});
    }
    // The file is gone by now, so this line only reaches the console and the captures.
    if (!fileFailed.empty()) write(Level::Error, "log: " + fileFailed + "; the log goes to the console only");
    if (level == Level::Error) {
        // Outside the lock: the listener may log itself (that line does not call it again).
        thread_local bool inListener = false;
        ErrorListener listener = s.errorListener.load();
        if (listener && !inListener) {
            inListener = true;
            listener(text);
            inListener = false;
        }
    }
}

void setErrorListener(ErrorListener listener) { state().errorListener.store(listener); }

// Entries store no prefix, so a replayed line gets it just once. If this thread still has a hold,
// they move into that one.
void write(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) write(e.level, e.text);
}

Hold::Hold() : outer_(tHold) { tHold = this; }

// Holds must end in reverse order on the thread that made them, or tHold would point at the wrong
// one. Lines not taken by then are dropped.
Hold::~Hold() { tHold = outer_; }

void setFile(const std::string& path, std::uint64_t keepBytes) {
    std::string why;
    // Opened before locking, so other threads can log meanwhile. An empty path leaves `why` empty
    // and just closes the current file.
    std::unique_ptr<AppendFile> file = path.empty() ? nullptr : AppendFile::open(path, keepBytes, &why);
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.file = std::move(file);
    }
    if (!why.empty()) error("log: ", why, "; the log goes to the console only");
}

void setEcho(bool on) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

Capture::Capture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

bool Capture::contains(std::string_view fragment) const { return count(fragment) > 0; }

bool Capture::contains(Level level, std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

// Counts entries, not occurrences: a line holding the fragment twice adds one.
int Capture::count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace silk::log
