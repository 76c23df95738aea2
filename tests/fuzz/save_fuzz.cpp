// The save file reader: whatever bytes saves.kek holds, reading them either refuses with a reason or
// gives a record that the state takes as it is, and that writes back to a file reading to the same
// record (so a save loaded once survives every later save).

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/utf8.h"
#include "game/core/save/nrbf.h"

#include "game/core/save/save_data.h"
#include "game/core/save/save_json.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

// The .hex fixtures: byte pairs, '#' to the end of a line a comment.
std::string fromHex(const std::string& text) {
    std::string bytes, digits;
    bool comment = false;
    for (char c : text) {
        if (c == '\n') comment = false;
        if (c == '#') comment = true;
        if (comment || !std::isxdigit(static_cast<unsigned char>(c))) continue;
        digits += c;
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}

void writeSeeds(const std::string& dir) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(SILK_FIXTURE_DIR "/save"))
        if (entry.path().extension() == ".hex")
            fuzz::writeFile(dir, entry.path().stem().string(), fromHex(fuzz::readFile(entry.path().string())));
    fuzz::writeFile(dir, "first_launch", nrbf::writeSaveData(SaveData::FirstLaunch()));
    SaveData odd = SaveData::FirstLaunch();
    odd.lastSceneName = "第 1 关";
    odd.skinsProgress = {0.5f, 10.0f};
    odd.skinsRvProgress.clear();
    odd.elementsForRvOpened = {true, false, true, true, false, true, false, true};
    fuzz::writeFile(dir, "odd_lengths", nrbf::writeSaveData(odd, "Other, Version=2.0.0.0"));
}

// What a record reads back as through the writer: the scene name is written as valid UTF-8.
std::string expected(SaveData record) {
    record.lastSceneName = silk::validUtf8(record.lastSceneName);
    return saveDataToJson(record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    nrbf::ReadResult read = nrbf::readSaveData(bytes);
    if (!read.ok()) {
        fuzz::require(!read.error.empty(), "a save refused without a reason");
        return 0;
    }
    const SaveData& record = *read.record;

    const std::string written = nrbf::writeSaveData(record, read.libraryName);
    nrbf::ReadResult again = nrbf::readSaveData(written);
    fuzz::require(again.ok(), "a loaded save, written again, does not load: " + again.error);
    fuzz::require(saveDataToJson(*again.record) == expected(record), "a loaded save, written again, reads differently");
    fuzz::require(nrbf::writeSaveData(*again.record, again.libraryName) == written, "writing a save is not stable");

    // Boot's copy into the state and the next save's copy out of it.
    SaveData::ToGlobals(SaveData(record));
    fuzz::require(saveDataToJson(SaveData::FromGlobals()) == saveDataToJson(record), "the state does not hold the save as read");

    // savetool dump's text reads back through savetool write.
    std::string why;
    std::optional<SaveData> fromJson = saveDataFromJson(saveDataToJson(record), &why);
    fuzz::require(fromJson.has_value(), "savetool dump's text of a loaded save is refused by savetool write: " + why);
    fuzz::require(saveDataToJson(*fromJson) == saveDataToJson(record), "savetool dump and write disagree");
    return 0;
}
