// savetool write's reader: any text is refused with a reason or gives a record that the game writes
// to a save file and reads back unchanged.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/utf8.h"
#include "game/core/save/nrbf.h"

#include "game/core/save/save_data.h"
#include "game/core/save/save_json.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

void writeSeeds(const std::string& dir) {
    fuzz::writeFile(dir, "first_launch.json", saveDataToJson(SaveData::FirstLaunch()));
    SaveData odd = SaveData::FirstLaunch();
    odd.lastSceneName = "第 1 关";
    // JSON has no number for NaN or infinity, so this value and the infinite speed below bring
    // whatever the dump writes in their place into the seeds.
    odd.skinsProgress = {0.5f, 10.0f, std::numeric_limits<float>::quiet_NaN()};
    odd.skinsRvProgress.clear();
    // The lowest 32-bit int, as a subtraction because 2147483648 does not fit an int.
    odd.moneyCount = -2147483647 - 1;
    odd.elementsForRvOpened = {true, false};
    odd.enemiesDopSpeed = -std::numeric_limits<float>::infinity();
    fuzz::writeFile(dir, "odd.json", saveDataToJson(odd));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<SaveData> record = saveDataFromJson(text, &why);
    // Refusal is a normal outcome as long as it gives a reason; returning here also keeps the
    // dereferences below off an empty optional.
    if (!record) {
        fuzz::require(!why.empty(), "savetool write refused a text without a reason");
        return 0;
    }
    // Only the expected copy is repaired: the writer gets the raw record and must make the scene
    // name valid UTF-8 itself.
    SaveData valid = *record;
    valid.lastSceneName = silk::validUtf8(valid.lastSceneName);
    nrbf::ReadResult read = nrbf::readSaveData(nrbf::writeSaveData(*record));
    fuzz::require(read.ok(), "a save written by savetool does not load: " + read.error);
    // Compared as text because a NaN field never equals itself.
    fuzz::require(saveDataToJson(*read.record) == saveDataToJson(valid), "a save written by savetool reads differently");
    return 0;
}
