#include "engine/anim/anim_file.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace silk::animfile {

void Checker::error(std::string_view item, std::string_view message) {
    ok_ = false;
    if (item.empty()) {
        log::error("anim: ", file_, ": ", message);
    } else {
        log::error("anim: ", file_, ": ", item, ": ", message);
    }
}

std::optional<Json> Checker::parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        error("", std::string("bad JSON at byte ") + std::to_string(e.byte));
        return std::nullopt;
    }
}

std::optional<Json> Checker::parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error("", "cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

bool Checker::isObject(const Json& j, std::string_view item) {
    if (j.is_object()) return true;
    error(item, "must be a JSON object");
    return false;
}

void Checker::onlyKeys(const Json& j, std::initializer_list<std::string_view> allowed, std::string_view item) {
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (!known) error(item, "unknown field '" + key + "'");
    }
}

namespace {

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
    for (size_t i = 0; ok && i < v.size(); ++i) ok = v[i].is_string() && !v[i].get<std::string>().empty();
    if (ok) return v.get<std::vector<std::string>>();
    error(where(item, key), "must be an array of names");
    return {};
}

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
    const Json& v = j[key];
    if (!v.is_number()) {
        error(where(item, key), "must be a number");
        return fallback.value_or(0.0f);
    }
    return v.get<float>();
}

int Checker::integer(const Json& j, const char* key, std::string_view item, std::optional<int> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or(0);
    }
    const Json& v = j[key];
    if (!v.is_number_integer()) {
        error(where(item, key), "must be a whole number");
        return fallback.value_or(0);
    }
    return v.get<int>();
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
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Vector3 Checker::vector3(const Json& j, const char* key, std::string_view item, std::optional<Vector3> fallback) {
    if (!has(j, key)) {
        if (!fallback) error(where(item, key), "missing");
        return fallback.value_or(Vector3{});
    }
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
    if (!s.empty()) s += " / ";
    return s + item(kind, name);
}

}  // namespace silk::animfile
