// The settings file: whatever settings.json holds, the store opens (setting a damaged file aside),
// answers every getter, and a change written back leaves the other values as they were read.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/settings.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

// The mixed seed puts awkward values under keys that are read as every type: "agreement" is a
// string here and a number in flags.json, 1e300 fits neither an int nor a float, and -2147483649
// is one below the smallest 32-bit int.
void writeSeeds(const std::string& dir) {
    fuzz::writeFile(dir, "empty.json", "{}");
    fuzz::writeFile(dir, "flags.json", R"({"agreement": 1, "RealNameChecked": 1, "DebugLevelIndex": 3})");
    fuzz::writeFile(dir, "mixed.json",
                    R"({"agreement": "yes", "f": 0.25, "big": 1e300, "neg": -2147483649, "s": "第 1 关", "n": null, "a": [1, {"b": 2}]})");
}

// The keys the game reads, and a few of every kind.
const char* const kKeys[] = {"agreement", "RealNameChecked", "DebugLevelIndex", "ServerSwitchUrl", "f", "big", "neg", "s", "n", "a", ""};

struct Seen {
    int i;
    float f;
    std::string s;
    bool has;
};

// Reads one key through each getter whatever kind of value it holds, so conversions are exercised
// too. The fallbacks are fixed, so a key that stays missing compares equal before and after.
Seen look(const silk::Settings& settings, const char* key) {
    return {settings.getInt(key, -7), settings.getFloat(key, -7.5f), settings.getString(key, "fallback"), settings.has(key)};
}

bool same(const Seen& a, const Seen& b) {
    // NaN is unequal to itself, so two NaN readings are matched by the second test.
    const bool floats = a.f == b.f || (a.f != a.f && b.f != b.f);
    return a.i == b.i && floats && a.s == b.s && a.has == b.has;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string dir = fuzz::scratchFolder() + "/settings";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = dir + "/settings.json";
    fuzz::writeFile(dir, "settings.json", std::string_view(reinterpret_cast<const char*>(data), size));

    silk::Settings settings(path);
    Seen before[std::size(kKeys)];
    for (size_t k = 0; k < std::size(kKeys); ++k) before[k] = look(settings, kKeys[k]);

    // "fuzzWritten" is not among kKeys, so the snapshot in before must still hold after this
    // write.
    fuzz::require(settings.setInt("fuzzWritten", 42), "a change of the settings is not written");
    // A second object on the same path has to take its values from the file, not from the first
    // one's memory.
    silk::Settings reopened(path);
    fuzz::require(reopened.getInt("fuzzWritten") == 42, "a written setting does not read back");
    for (size_t k = 0; k < std::size(kKeys); ++k)
        fuzz::require(same(look(reopened, kKeys[k]), before[k]), std::string("setting \"") + kKeys[k] + "\" changed by writing another");
    return 0;
}
