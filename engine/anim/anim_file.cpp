/*
 * Turns JSON into plain values for the animation loaders and builds the item paths their error
 * lines carry. A keyed reader looks for its key, checks the JSON type, for numbers also the range,
 * and hands back something usable even after a mistake. Reported mistakes go through
 * Checker::error, which clears ok_, and no code here sets it again. A loader can thus read on past
 * errors and ask ok() once at the end, so one Checker serves one file.
 */
#include "engine/anim/anim_file.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace silk::animfile {

void Checker::error(std::string_view item, std::string_view message) {
    ok_ = false;
    // An empty item stands for the file as a whole, so its line has no item part.
    if (item.empty()) {
        log::error("anim: ", file_, ": ", message);
    } else {
        log::error("anim: ", file_, ": ", item, ": ", message);
    }
}

std::optional<Json> Checker::parse(std::string_view text) {
    std::string why;
    std::optional<Json> j = parseJsonBounded(text, kJsonMaxDepth, why);
    if (!j) error("", "bad JSON: " + why);
    return j;
}

std::optional<Json> Checker::parseFile(const std::string& path) {
    std::string text, why;
    if (!assets::readTextFile(path, text, why)) {
        error("", "cannot be read");
        return std::nullopt;
    }
    return parse(text);
}

bool Checker::finite(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The negated comparison also refuses NaN, which fails every comparison. The test is made on
    // the double because casting a value beyond float's range is undefined; `out` keeps its old
    // value on refusal.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool Checker::whole(const Json& v, int& out) {
    constexpr std::int64_t low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as int64 would
    // turn into -1 and pass the range test below. A number written 3.0 is stored as a float and
    // refused.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > std::uint64_t(high)) return false;
    } else if (!v.is_number_integer() || v.get<std::int64_t>() < low || v.get<std::int64_t>() > high) {
        return false;
    }
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
}

bool Checker::isObject(const Json& j, std::string_view item) {
    if (j.is_object()) return true;
    error(item, "must be a JSON object");
    return false;
}

void Checker::onlyKeys(const Json& j, std::initializer_list<std::string_view> allowed, std::string_view item) {
    // A non-object has no keys to judge; reporting the wrong type is left to isObject.
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (!known) error(item, "unknown field '" + key + "'");
    }
}

namespace {

// Extends an item path by a key: "track 'hip'" and "position" give "track 'hip' / 'position'",
// while an empty item gives just "'position'".
std::string where(std::string_view item, const char* key) {
    std::string s(item);
    if (!s.empty()) s += " / ";
    return s + "'" + key + "'";
}

}  // namespace

std::vector<std::string> Checker::names(const Json& j, const char* key, std::string_view item) {
    if (!has(j, key)) return {};
    const Json& v = j[key];
    bool ok = v.is_array();
    // Stops at the first entry that is not a non-empty string. One bad entry drops the whole list,
    // with a single error.
    for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_string() && !v[i].get<std::string>().empty();
    if (ok) return v.get<std::vector<std::string>>();
    error(where(item, key), "must be an array of names");
    return {};
}

// Without a fallback the key is required. A fallback excuses only an absent key: a value of the
// wrong type is still an error, and the fallback then merely stands in for it. The readers below
// follow the same rule.
std::string Checker::string(const Json& j, const char* key, std::string_view item, std::optional<std::string> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or("");
    }
    const Json& v = j[key];
    if (!v.is_string()) {
        error(where(item, key), "must be a string");
        return fallback.value_or("");
    }
    return v.get<std::string>();
}

float Checker::number(const Json& j, const char* key, std::string_view item, std::optional<float> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or(0.0f);
    }
    // A const Json must not be indexed with an absent key, so the has() test has to come first.
    const Json& v = j[key];
    if (!v.is_number()) {
        error(where(item, key), "must be a number");
        return fallback.value_or(0.0f);
    }
    float f = 0;
    if (!finite(v, f)) {
        error(where(item, key), "must be a finite number, got " + v.dump());
        return fallback.value_or(0.0f);
    }
    return f;
}

int Checker::integer(const Json& j, const char* key, std::string_view item, std::optional<int> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or(0);
    }
    const Json& v = j[key];
    // Tested apart from the range so that 2.5 and 3000000000 get different messages.
    if (!v.is_number_integer()) {
        error(where(item, key), "must be a whole number");
        return fallback.value_or(0);
    }
    int n = 0;
    if (!whole(v, n)) {
        error(where(item, key), "must be a whole number that fits an int, got " + v.dump());
        return fallback.value_or(0);
    }
    return n;
}

bool Checker::boolean(const Json& j, const char* key, std::string_view item, std::optional<bool> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or(false);
    }
    const Json& v = j[key];
    if (!v.is_boolean()) {
        error(where(item, key), "must be true or false");
        return fallback.value_or(false);
    }
    return v.get<bool>();
}

Vector3 Checker::vector3(const Json& v, std::string_view item, Vector3 fallback) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error(item, "must be an array of three numbers");
        return fallback;
    }
    // Filled completely before anything is returned, so a bad component yields the whole fallback
    // and never a mix of both.
    float f[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!finite(v[i], f[i])) {
            error(item, "must be an array of three finite numbers, got " + v.dump());
            return fallback;
        }
    }
    return {f[0], f[1], f[2]};
}

Vector3 Checker::vector3(const Json& j, const char* key, std::string_view item, std::optional<Vector3> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or(Vector3{});
    }
    // The array reader gets the path with the key added, so its errors name the field and not just
    // the item around it.
    return vector3(j[key], where(item, key), fallback.value_or(Vector3{}));
}

std::string ordinal(size_t index) {
    std::string s("#");
    s.append(std::to_string(index));
    return s;
}

std::string item(std::string_view kind, std::string_view name) {
    return std::string(kind) + " '" + std::string(name) + "'";
}

std::string item(std::string_view parent, std::string_view kind, std::string_view name) {
    std::string s(parent);
    // An empty parent adds no separator, so top-level items can use this form too.
    if (!s.empty()) s += " / ";
    return s + item(kind, name);
}

}  // namespace silk::animfile
