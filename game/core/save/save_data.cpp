/*
 * Holds the live progress in static fields and carries it to and from a SaveData record by walking
 * the member table, so both directions cover the same members. During static initialisation
 * ResetGlobals builds a first-launch record and moves it into the fields. FromGlobals copies and
 * leaves the live state intact, while ToGlobals moves and leaves the record's string and arrays
 * spent.
 */
#include "game/core/save/save_data.h"

#include <utility>

#include "game/core/save/dotnet_time.h"

// Defined empty, then given the first-launch values below, after every one of them exists.
int SaveData::globalMoneyCount;
std::string SaveData::globalLastSceneName;
int SaveData::globalLevelNumber;
int SaveData::globalGameFinishedCounter;
std::vector<float> SaveData::globalSkinsProgress;
std::vector<int> SaveData::globalSkinsRvProgress;
int SaveData::globalLastSkinNumber;
std::vector<bool> SaveData::globalElementsForRvOpened;
float SaveData::globalEnemiesDopSpeed;
int SaveData::globalKeysForChestsCount;
std::int64_t SaveData::globalFirstLaunchDate;
int SaveData::globalLastSelectedSpidermaterial;

namespace {

// The bool is never read; the comma expression is there to run ResetGlobals during static
// initialisation.
[[maybe_unused]] const bool firstLaunchValuesSet = (SaveData::ResetGlobals(), true);

}  // namespace

SaveData SaveData::FirstLaunch() {
    std::vector<float> progress(kSkinSlots, 0.0f);
    progress[0] = 10.0f;  // the default skin is owned from the start
    return SaveData(0, " ", 1, 0, std::move(progress), std::vector<int>(kSkinSlots, 0), 0,
                    std::vector<bool>(kWebElementSlots, false), 0.0f, 0, dotnet::dateTimeNowLocal());
}

void SaveData::ResetGlobals() {
    ToGlobals(FirstLaunch());
    // Set by hand because this field has no entry in the member table, so ToGlobals does not touch
    // it.
    globalLastSelectedSpidermaterial = kNoForcedSkin;
}

SaveData SaveData::FromGlobals() {
    SaveData record;
    forEachSaveMember([&](const SaveMember&, const auto& f) { record.*f.member = *f.global; });
    return record;
}

void SaveData::ToGlobals(SaveData&& record) {
    forEachSaveMember([&](const SaveMember&, const auto& f) { *f.global = std::move(record.*f.member); });
}

// In each initialiser the outer name is the member and the inner one the parameter that hides it.
SaveData::SaveData(int moneyCount, std::string lastSceneName, int levelNumber, int gameFinishedCounter,
                   std::vector<float> skinsProgress, std::vector<int> skinsRvProgress, int lastSkinNumber,
                   std::vector<bool> elementsForRvOpened, float enemiesDopSpeed, int keysForChestsCount,
                   std::int64_t firstLaunchDate)
    : moneyCount(moneyCount),
      lastSceneName(std::move(lastSceneName)),
      levelNumber(levelNumber),
      gameFinishedCounter(gameFinishedCounter),
      skinsProgress(std::move(skinsProgress)),
      skinsRvProgress(std::move(skinsRvProgress)),
      lastSkinNumber(lastSkinNumber),
      elementsForRvOpened(std::move(elementsForRvOpened)),
      enemiesDopSpeed(enemiesDopSpeed),
      keysForChestsCount(keysForChestsCount),
      firstLaunchDate(firstLaunchDate) {}
