/*
 * Turns a SaveData record into JSON text and back, walking the member table both ways and choosing
 * the form by each member's C++ type. Reading parses with a depth limit, refuses unknown keys,
 * then fetches and checks each member by name. Helpers report a bad value by throwing, and
 * saveDataFromJson turns that into nullopt and a message. The record is returned only after every
 * member has passed, so a caller never sees a half-filled one.
 */
#include "game/core/save/save_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/utf8.h"
#include "game/core/save/dotnet_time.h"

namespace {

using Json = nlohmann::json;

// Carries a refusal out of the nested lambdas and helpers in one step; saveDataFromJson catches
// it.
struct Bad {
    std::string why;
};

// A date-time member is followed by its text under this suffix, for reading only.
constexpr const char* kDateTextSuffix = "Text";

// dump() adds the quotes and escapes, but throws on text that is not valid UTF-8, so the scene
// name is passed through silk::validUtf8 first.
std::string quotedJson(const std::string& s) { return Json(s).dump(); }

template <class T, class Each> std::string list(const std::vector<T>& values, Each each) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += each(values[i]);
    }
    return out + "]";
}

int int32Of(const Json& v, const std::string& what) {
    if (!v.is_number_integer()) throw Bad{what + " must be an integer"};
    // The parser keeps non-negative integers as unsigned, so each kind is compared in its own
    // type. Read as signed, 18446744073709551615 would become -1 and pass.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                               : v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                     v.get<std::int64_t>() > std::numeric_limits<int>::max())
        throw Bad{what + " is out of the 32-bit range"};
    return static_cast<int>(v.get<std::int64_t>());
}

float floatOf(const Json& v, const std::string& what) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        std::uint32_t bits = 0;
        // Exactly ten characters means all eight hex digits are present, so the value cannot
        // overflow 32 bits. The prefix is skipped because from_chars does not accept it, and the
        // check on end refuses text such as "0x7FC0000G".
        if (s.size() == 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), bits, 16);
            if (ec == std::errc() && end == s.data() + s.size()) return std::bit_cast<float>(bits);
        }
        throw Bad{what + " must be a number or the bits of a float as \"0xHHHHHHHH\""};
    }
    if (!v.is_number()) throw Bad{what + " must be a number"};
    const double d = v.get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two still rounds to the largest float.
    constexpr double kRoundsToMax = kMax + 0x1p103;
    // The range is tested before the cast because converting a double beyond the float range is
    // not defined. The shortest text of the largest float, 3.4028235e+38, is slightly above kMax
    // as a double, so it comes through here and must still give the largest float. The exact
    // halfway point is refused, since a tie there rounds up to infinity.
    if (std::fabs(d) > kMax) {
        if (std::fabs(d) >= kRoundsToMax) throw Bad{what + " is out of the float range"};
        return d < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
    return static_cast<float>(d);
}

// The reference points into the object, so the parsed document must outlive it.
const Json& field(const Json& object, const std::string& key) {
    auto it = object.find(key);
    if (it == object.end()) throw Bad{"missing \"" + key + "\""};
    return *it;
}

// Each element is converted under its own indexed name, so a refusal reads like "skinsProgress[3]
// must be a number". An empty array gives an empty vector.
template <class T, class Each> std::vector<T> arrayOf(const Json& v, const std::string& what, Each each) {
    if (!v.is_array()) throw Bad{what + " must be an array"};
    std::vector<T> out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(each(v[i], what + "[" + std::to_string(i) + "]"));
    return out;
}

}  // namespace

std::string floatJsonText(float value) {
    // JSON has no literal for NaN or the infinities, so their bits go out as a quoted string,
    // which floatOf turns back into the same float.
    if (!std::isfinite(value)) {
        char text[16];
        std::snprintf(text, sizeof text, "\"0x%08X\"", std::bit_cast<std::uint32_t>(value));
        return text;
    }
    char text[32];
    std::to_chars_result done = std::to_chars(text, text + sizeof text, value);
    // JSON readers parse numbers as doubles; for a very few floats (7.038531e-26 is one) the shortest
    // float text then rounds twice to the neighbouring float. Those are written as the float's exact
    // double value instead, which a double reader gets exactly.
    double asRead = 0;
    // Replays what a reader does: parse the text as a double, then narrow it to float. The result
    // is compared as bits, because 0 and -0 are equal as values.
    std::from_chars(text, done.ptr, asRead);
    if (std::bit_cast<std::uint32_t>(static_cast<float>(asRead)) != std::bit_cast<std::uint32_t>(value))
        done = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    // to_chars writes no terminator, so the string is built from the pointer range. The shortest
    // form of a double needs at most 24 characters, which fits the buffer.
    std::string out(text, done.ec == std::errc() ? done.ptr : text);
    // "-0" and "10" would read back as integers, and -0 would lose its sign.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string saveDataToJson(const SaveData& r) {
    std::string out = "{\n";
    auto add = [&](std::string_view key, const std::string& value) {
        // The opening brace and newline are two characters, so only the first entry goes without a
        // comma before it.
        if (out.size() > 2) out += ",\n";
        out += "  \"";
        out += key;
        out += "\": ";
        out += value;
    };
    auto number = [](auto v) { return std::to_string(v); };
    forEachSaveMember([&](const SaveMember& m, const auto& f) {
        const auto& value = r.*f.member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            add(m.name, quotedJson(silk::validUtf8(value)));
        } else if constexpr (std::is_same_v<T, float>) {
            add(m.name, floatJsonText(value));
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            add(m.name, number(value));
            // Written right after the raw number, under the member's name plus the suffix.
            add(std::string(m.name) + kDateTextSuffix, quotedJson(dotnet::dateTimeText(value)));
        } else if constexpr (std::is_same_v<T, std::vector<float>>) {
            add(m.name, list(value, floatJsonText));
        } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
            add(m.name, list(value, [](bool b) { return std::string(b ? "true" : "false"); }));
        } else if constexpr (std::is_same_v<T, std::vector<int>>) {
            add(m.name, list(value, [&](int v) { return number(v); }));
        } else {
            // Only int is left here; a new type in SaveFieldRef would also land in this branch
            // unless it gets its own.
            add(m.name, number(value));
        }
    });
    return out + "\n}\n";
}

std::optional<SaveData> saveDataFromJson(std::string_view text, std::string* error) {
    try {
        std::string why;
        std::optional<Json> parsed = silk::parseJsonBounded(text, silk::kJsonMaxDepth, why);
        if (!parsed) throw Bad{"not valid JSON: " + why};
        const Json& j = *parsed;
        if (!j.is_object()) throw Bad{"not a JSON object"};
        // This pass finds keys that do not belong; the one after it finds members that are
        // missing. Both are needed, as neither notices the other's case.
        for (const auto& item : j.items()) {
            // Named, not bound: a lambda may not capture a structured binding in every compiler.
            const std::string& key = item.key();
            const Json& value = item.value();
            bool known = false;
            forEachSaveMember([&](const SaveMember& m, const auto& f) {
                using T = std::remove_cvref_t<decltype(SaveData().*f.member)>;
                // The walk cannot stop early, so a match is kept while the remaining members are
                // compared.
                known = known || key == m.name;
                if constexpr (std::is_same_v<T, std::int64_t>) {
                    // Only the type of the date text is checked. It is not compared with the raw
                    // value, and it may be absent, since the second pass never asks for it.
                    if (key == std::string(m.name) + kDateTextSuffix) {
                        if (!value.is_string()) throw Bad{key + " must be a string"};
                        known = true;
                    }
                }
            });
            if (!known) throw Bad{"unknown key " + quotedJson(key)};
        }

        SaveData record;
        forEachSaveMember([&](const SaveMember& m, const auto& f) {
            auto& value = record.*f.member;
            using T = std::remove_cvref_t<decltype(value)>;
            const std::string name(m.name);
            const Json& v = field(j, name);
            if constexpr (std::is_same_v<T, std::string>) {
                if (!v.is_string()) throw Bad{name + " must be a string"};
                value = v.get<std::string>();
            } else if constexpr (std::is_same_v<T, float>) {
                value = floatOf(v, name);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Negative numbers are valid, because a raw date with its top bit set is printed
                // as one. An unsigned value above INT64_MAX is refused, as it would otherwise wrap
                // to a negative number and pass for a different date.
                if (!v.is_number_integer() ||
                    (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)))
                    throw Bad{name + " must be a signed 64-bit integer"};
                value = v.get<std::int64_t>();
                // The limit applies to the ticks alone, since the raw value also holds the kind in
                // its top two bits.
                if (dotnet::dateTimeTicks(value) > dotnet::kMaxTicks) throw Bad{name + " is past the last valid date-time"};
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                value = arrayOf<float>(v, name, floatOf);
            } else if constexpr (std::is_same_v<T, std::vector<int>>) {
                value = arrayOf<int>(v, name, int32Of);
            } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
                value = arrayOf<bool>(v, name, [](const Json& e, const std::string& what) {
                    if (!e.is_boolean()) throw Bad{what + " must be true or false"};
                    return e.get<bool>();
                });
            } else {
                value = int32Of(v, name);
            }
        });
        return record;
    } catch (const Bad& bad) {
        // The caller may pass null for error when the reason is not wanted.
        if (error) *error = bad.why;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}
