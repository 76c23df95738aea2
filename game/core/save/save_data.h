#pragma once
// The player's whole progress: process-wide fields that every part of the game reads and writes
// directly, and the record of eleven of them that goes into the save file.
//
// Game classes live in the global namespace, under the names the rest of the game uses for them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class SaveData {
public:
    // The state. Initialised before main() with the values of a first launch (so not to be read from
    // another file's static initialiser).
    static int globalMoneyCount;
    static std::string globalLastSceneName;
    static int globalLevelNumber;
    static int globalGameFinishedCounter;
    static std::vector<float> globalSkinsProgress;  // per skin slot: 0..1 while filling, 10 once owned
    static std::vector<int> globalSkinsRvProgress;
    static int globalLastSkinNumber;
    static std::vector<bool> globalElementsForRvOpened;
    static float globalEnemiesDopSpeed;
    static int globalKeysForChestsCount;
    static std::int64_t globalFirstLaunchDate;  // date-time as its raw 64 bits (kind in the top two)
    static int globalLastSelectedSpidermaterial;  // this run only: never saved

    static constexpr int kSkinSlots = 13;
    static constexpr int kWebElementSlots = 6;
    static constexpr int kNoForcedSkin = 999;

    // Puts every field above back to its first-launch value, with the first-launch date set to now.
    static void ResetGlobals();
    // The record of a first launch at this moment.
    static SaveData FirstLaunch();
    // The record of the state as it is now, and the state set from a record (the run-only field is
    // left alone).
    static SaveData FromGlobals();
    static void ToGlobals(SaveData&& record);

    // The saved record, in file order.
    int moneyCount = 0;
    std::string lastSceneName;
    int levelNumber = 0;
    int gameFinishedCounter = 0;
    std::vector<float> skinsProgress;
    std::vector<int> skinsRvProgress;
    int lastSkinNumber = 0;
    std::vector<bool> elementsForRvOpened;
    float enemiesDopSpeed = 0;
    int keysForChestsCount = 0;
    std::int64_t firstLaunchDate = 0;

    // Every member zero or empty; readers fill it in member by member.
    SaveData() = default;
    SaveData(int moneyCount, std::string lastSceneName, int levelNumber, int gameFinishedCounter,
             std::vector<float> skinsProgress, std::vector<int> skinsRvProgress, int lastSkinNumber,
             std::vector<bool> elementsForRvOpened, float enemiesDopSpeed, int keysForChestsCount,
             std::int64_t firstLaunchDate);
};

// One saved member: the state field and the record field it is copied between. The C++ type says
// how it is stored: int an Int32, float a Single, std::int64_t the date-time, the string and the
// three arrays as objects of their own.
template <class T> struct SaveField {
    T* global;
    T SaveData::*member;
};

using SaveFieldRef = std::variant<SaveField<int>, SaveField<float>, SaveField<std::int64_t>, SaveField<std::string>,
                                  SaveField<std::vector<float>>, SaveField<std::vector<int>>,
                                  SaveField<std::vector<bool>>>;

struct SaveMember {
    std::string_view name;  // in the save file and in JSON
    SaveFieldRef field;
};

namespace savedetail {
template <class T> constexpr SaveFieldRef field(T* global, T SaveData::*member) { return SaveField<T>{global, member}; }
}  // namespace savedetail

// The eleven saved members, in the order of the file. Everything that copies, writes, reads,
// compares or prints the saved state walks this table, so a member is named here once.
inline constexpr std::array<SaveMember, 11> kSaveMembers{{
    {"moneyCount", savedetail::field(&SaveData::globalMoneyCount, &SaveData::moneyCount)},
    {"lastSceneName", savedetail::field(&SaveData::globalLastSceneName, &SaveData::lastSceneName)},
    {"levelNumber", savedetail::field(&SaveData::globalLevelNumber, &SaveData::levelNumber)},
    {"gameFinishedCounter", savedetail::field(&SaveData::globalGameFinishedCounter, &SaveData::gameFinishedCounter)},
    {"skinsProgress", savedetail::field(&SaveData::globalSkinsProgress, &SaveData::skinsProgress)},
    {"skinsRvProgress", savedetail::field(&SaveData::globalSkinsRvProgress, &SaveData::skinsRvProgress)},
    {"lastSkinNumber", savedetail::field(&SaveData::globalLastSkinNumber, &SaveData::lastSkinNumber)},
    {"elementsForRvOpened", savedetail::field(&SaveData::globalElementsForRvOpened, &SaveData::elementsForRvOpened)},
    {"enemiesDopSpeed", savedetail::field(&SaveData::globalEnemiesDopSpeed, &SaveData::enemiesDopSpeed)},
    {"keysForChestsCount", savedetail::field(&SaveData::globalKeysForChestsCount, &SaveData::keysForChestsCount)},
    {"firstLaunchDate", savedetail::field(&SaveData::globalFirstLaunchDate, &SaveData::firstLaunchDate)},
}};

// Calls each(member, field) for every saved member, with field the typed SaveField.
template <class Each> void forEachSaveMember(Each&& each) {
    for (const SaveMember& m : kSaveMembers) std::visit([&](const auto& field) { each(m, field); }, m.field);
}
