#include "engine/platform/settings.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace silk {

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

Settings& Settings::instance() {
    static std::mutex mutex;
    static std::unique_ptr<Settings> store;
    std::lock_guard lock(mutex);
    std::string path = dataPath("settings.json");
    if (!store || store->path() != path) store = std::make_unique<Settings>(std::move(path));
    return *store;
}

void Settings::load() {
    FileRead file = readFile(path_, kMaxFileBytes);
    if (file.status == ReadStatus::Missing) return;
    std::string why = file.error;
    if (file.ok()) {
        std::string error;
        std::optional<nlohmann::json> parsed = parseJsonBounded(file.bytes, kJsonMaxDepth, error);
        if (parsed && parsed->is_object()) {
            values_ = std::move(*parsed);
            return;
        }
        why = parsed ? "it is not a JSON object" : error;
    }
    keepDamaged(why);
}

void Settings::keepDamaged(const std::string& why) {
    // A file that goes bad on every start must not wipe the copy of the first time, which is the one
    // most likely to show what happened; so each copy takes the next free number.
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        if (fileExists(aside)) continue;
        log::error("settings file ", path_, " cannot be used (", why, "); starting with empty settings and keeping it as ",
                   aside);
        moveAside(path_, aside);
        return;
    }
    log::error("settings file ", path_, " cannot be used (", why, "); starting with empty settings; ",
               kMaxDamagedCopies, " damaged copies are kept already, so the next change replaces this one");
}

namespace {

std::string keyOf(std::string_view key) { return std::string(key); }

// The JSON writer throws on invalid UTF-8 when the file is written; such a key or text is refused
// when it is set instead, so one bad value never blocks saving the others.
bool isUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

int Settings::getInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(keyOf(key));
    if (it == values_.end() || !it->is_number_integer()) return fallback;
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : fallback;
    }
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

float Settings::getFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(keyOf(key));
    if (it == values_.end() || !it->is_number()) return fallback;
    // As setFloat refuses to store what is not finite, a file's number beyond a float is not read as one.
    const double v = it->get<double>();
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : fallback;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(keyOf(key));
    if (it == values_.end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

bool Settings::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(keyOf(key));
}

template <class T> bool Settings::setLocked(std::string_view key, T value) {
    if (!isUtf8(key)) {
        log::error("setting not stored: its key is not valid UTF-8");
        return false;
    }
    std::lock_guard lock(mutex_);
    values_[keyOf(key)] = std::move(value);
    return writeLocked();
}

bool Settings::setInt(std::string_view key, int value) { return setLocked(key, value); }

bool Settings::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log::error("setting ", key, " not stored: ", value, " is not a finite number");
        return false;
    }
    // float -> double is exact, and the JSON text of a double reads back to the same double.
    return setLocked(key, static_cast<double>(value));
}

bool Settings::setString(std::string_view key, std::string_view value) {
    if (!isUtf8(value)) {
        log::error("setting ", key, " not stored: the text is not valid UTF-8");
        return false;
    }
    return setLocked(key, std::string(value));
}

bool Settings::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(keyOf(key)) == 0) return true;
    return writeLocked();
}

bool Settings::clear() {
    std::lock_guard lock(mutex_);
    values_ = nlohmann::json::object();
    return writeLocked();
}

bool Settings::save() {
    std::lock_guard lock(mutex_);
    return writeLocked();
}

bool Settings::writeLocked() {
    // The folder may have been removed since the store was opened (tests, a cleared app data folder).
    std::size_t slash = path_.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::error_code ec;
        std::filesystem::create_directories(path_.substr(0, slash), ec);
    }
    return writeFileAtomic(path_, values_.dump(2) + "\n").ok();
}

}  // namespace silk
