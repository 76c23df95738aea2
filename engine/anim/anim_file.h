#pragma once
// Strict reading of animation files (rigs, clips, controllers, overrides). Every mistake is logged as an
// error naming the file and the item it concerns, and marks the file as failed, so a bad file is reported
// in full and never used half-read.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace silk::animfile {

using Json = nlohmann::json;

class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    bool ok() const { return ok_; }

    // Logs "anim: FILE: ITEM: MESSAGE" as an error and marks the file failed.
    void error(std::string_view item, std::string_view message);

    // Parses text through the bounded reader (engine/core/json.h); broken text, a number out of range
    // or nesting too deep is reported with the reader's reason and place.
    std::optional<Json> parse(std::string_view text);
    // Reads and parses a file; a missing or oversized file is reported too.
    std::optional<Json> parseFile(const std::string& path);

    // Each reader reports a missing or mistyped value and returns the fallback so reading can go on.
    // Numbers must fit what they are read into: a float is finite (1e300 would be infinity), an integer
    // within int.
    bool isObject(const Json& j, std::string_view item);
    // Reports every key of `j` not in `allowed` (a typo would otherwise be silently ignored).
    void onlyKeys(const Json& j, std::initializer_list<std::string_view> allowed, std::string_view item);
    bool has(const Json& j, const char* key) const { return j.is_object() && j.contains(key); }

    std::string string(const Json& j, const char* key, std::string_view item, std::optional<std::string> fallback = {});
    float number(const Json& j, const char* key, std::string_view item, std::optional<float> fallback = {});
    // An optional array of names (empty when the key is absent).
    std::vector<std::string> names(const Json& j, const char* key, std::string_view item);
    int integer(const Json& j, const char* key, std::string_view item, std::optional<int> fallback = {});
    bool boolean(const Json& j, const char* key, std::string_view item, std::optional<bool> fallback = {});
    // A JSON number as a finite float, or a JSON whole number as an int; false (unreported) when it is
    // not one or would not fit.
    static bool finite(const Json& v, float& out);
    static bool whole(const Json& v, int& out);

    // [x, y, z]
    Vector3 vector3(const Json& v, std::string_view item, Vector3 fallback = {});
    Vector3 vector3(const Json& j, const char* key, std::string_view item, std::optional<Vector3> fallback);
    // Euler angles in degrees, [x, y, z], turned into a rotation.
    Quaternion euler(const Json& v, std::string_view item) { return Quaternion::euler(vector3(v, item)); }

private:
    std::string file_;
    bool ok_ = true;
};

// "#3": the item number of an unnamed entry.
std::string ordinal(size_t index);
// "kind 'name'" for error items, joined with " / " when nested.
std::string item(std::string_view kind, std::string_view name);
std::string item(std::string_view parent, std::string_view kind, std::string_view name);

}  // namespace silk::animfile
