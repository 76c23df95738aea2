#pragma once
// A small key-value store for flags and counters that live outside the save file (agreement accepted,
// real-name check done, debug choices). Values are ints, floats or strings under string keys, kept in
// one JSON object in settings.json in the data folder.
//
// Every change is written to disk at once (atomically), because a phone may kill the game at any
// moment without a quit notice and these values change rarely. save() is there for callers that want
// to force a write anyway.
//
// A getter returns the default when the key is missing or holds another kind of value. A settings file
// that cannot be read or parsed, or nests its values more deeply than JSON read from outside may, is
// logged as an error and kept aside as settings.json.damaged-1 (then -2, ..., older copies are never
// replaced); the store then starts empty and the next change writes a fresh file.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace silk {

class Settings {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr int kMaxDamagedCopies = 10;

    // A store kept in the file at path, read once on construction (a missing file is an empty store).
    explicit Settings(std::string path);

    // The process-wide store in the current data folder. When the data folder changes (tests,
    // `--data-dir` applied late), the next call re-opens the store from the new folder, so call it
    // each time rather than keeping the reference.
    static Settings& instance();

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const;

    // Each returns whether the value is now on disk (a failed write is logged; the value stays in
    // memory for the rest of the run). Floats that are not finite cannot be stored and are refused.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    bool clear();
    bool save();

    const std::string& path() const { return path_; }

private:
    void load();
    void keepDamaged(const std::string& why);
    bool writeLocked();
    template <class T> bool setLocked(std::string_view key, T value);

    mutable std::mutex mutex_;
    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace silk
