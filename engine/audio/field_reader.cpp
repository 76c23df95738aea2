/*
 * Reads typed, range-checked members out of parsed JSON and describes each problem together with
 * its place. An absent key gives the fallback silently, while a present but wrong value calls fail
 * and also gives the fallback, so the caller can go on and find further problems. Since a fallback
 * looks like a good value, callers must ask ok() before relying on what they read.
 */
#include "engine/audio/field_reader.h"

#include <cmath>
#include <sstream>

namespace silk::audio {

std::string member(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

void FieldReader::fail(const std::string& where, const std::string& message) {
    // The count, not the text, decides ok(): error_ belongs to the caller and may already hold
    // text from elsewhere.
    ++failures_;
    if (!error_.empty()) error_ += "; ";
    error_ += (where.empty() ? std::string() : where + ": ") + message;
}

bool FieldReader::object(const nlohmann::json& j, const std::string& where) {
    if (j.is_object()) return true;
    fail(where, "expected an object, got " + j.dump());
    return false;
}

void FieldReader::onlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& where) {
    // Passes silently, as reporting a non-object is left to object().
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k.rfind("//", 0) == 0) continue;
        bool known = false;
        for (const char* key : keys) known = known || k == key;
        if (!known) fail(member(where, k), "unknown key");
    }
}

float FieldReader::number(const nlohmann::json& j, const char* key, float fallback, float min, float max,
                          const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) {
        fail(member(where, key), "expected a number, got " + it->dump());
        return fallback;
    }
    const double v = it->get<double>();
    // Both limits are themselves allowed. NaN would slip past the two comparisons, so finiteness
    // is tested apart.
    if (!std::isfinite(v) || v < min || v > max) {
        std::ostringstream range;
        range << "must lie between " << min << " and " << max << ", got " << it->dump();
        fail(member(where, key), range.str());
        return fallback;
    }
    return static_cast<float>(v);
}

int FieldReader::integer(const nlohmann::json& j, const char* key, int fallback, int min, int max, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // The stored JSON type counts, not the value: 4.0 is a floating-point number and is refused.
    if (!it->is_number_integer()) {
        fail(member(where, key), "expected a whole number, got " + it->dump());
        return fallback;
    }
    // Compared while still wide: 3000000000 fails the range check here, but cast to int first it
    // would become another number.
    const long long v = it->get<long long>();
    if (v < min || v > max) {
        fail(member(where, key), "must lie between " + std::to_string(min) + " and " + std::to_string(max) + ", got " + it->dump());
        return fallback;
    }
    return static_cast<int>(v);
}

std::string FieldReader::text(const nlohmann::json& j, const char* key, const std::string& fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) {
        fail(member(where, key), "expected a string, got " + it->dump());
        return fallback;
    }
    return it->get<std::string>();
}

}  // namespace silk::audio
