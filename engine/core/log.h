#pragma once
// The engine log: info to stdout, warnings and errors to stderr, everything to a file when one is set,
// and to any capture a test has open.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace silk::log {

enum class Level { Info, Warning, Error };

struct Entry {
    Level level;
    std::string text;
};

void write(Level level, std::string_view text);

// Appends every line to this file as well (empty path: no file). The file is an AppendFile: opened
// without blocking, never anything but a regular file, and kept to about keepBytes (the older part
// in path + ".1"). One that cannot be opened, or written later on, is said on stderr (and to any
// capture), and the run goes on logging to the console only.
inline constexpr std::uint64_t kFileKeepBytes = 4u << 20;
void setFile(const std::string& path, std::uint64_t keepBytes = kFileKeepBytes);
// Called after each error line is written, on the thread that wrote it (the flight recorder keeps the
// input that led there); null: nobody. A line the listener writes does not call it again.
using ErrorListener = void (*)(std::string_view text);
void setErrorListener(ErrorListener listener);
// Console echo on or off (tests switch it off to keep their output readable).
void setEcho(bool on);

namespace detail {
template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}
}  // namespace detail

template <class... Args> void info(const Args&... args) { write(Level::Info, detail::concat(args...)); }
template <class... Args> void warning(const Args&... args) { write(Level::Warning, detail::concat(args...)); }
template <class... Args> void error(const Args&... args) { write(Level::Error, detail::concat(args...)); }

// Records every line written while it lives; captures nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    bool contains(Level level, std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { entries_.clear(); }

private:
    friend void write(Level, std::string_view);
    std::vector<Entry> entries_;
};

// Work done ahead on a worker reports when its result is used, not when the worker ran: while one
// lives, lines written on its thread are kept here instead of written anywhere.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    std::vector<Entry> take() { return std::move(held_); }

private:
    friend void write(Level, std::string_view);
    std::vector<Entry> held_;
    Hold* outer_;
};

// Writes held lines, in their order.
void write(const std::vector<Entry>& entries);

}  // namespace silk::log
