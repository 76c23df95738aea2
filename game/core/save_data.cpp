/*
 * Holds the starting values of the player's progress and the ways to set it in bulk. The
 * process-wide fields get their first-launch values before main(), and ResetGlobals assigns the
 * same values again later, so a change to one list belongs in the other too. Loading a save
 * overwrites the fields that are part of the record. The constructor packs eleven values into a
 * record with its own copies, so a finished record does not change when the fields do.
 */
#include "game/core/save_data.h"

#include <utility>

#include "game/core/nrbf.h"

namespace {

// Only slot 0 differs from zero: thirteen slots give 10 followed by twelve zeros. The initialiser
// and ResetGlobals both call this, so a new starting skin is set in one place.
std::vector<float> firstSkinsProgress() {
    std::vector<float> progress(SaveData::kSkinSlots, 0.0f);
    progress[0] = 10.0f;  // the default skin is owned from the start
    return progress;
}

}  // namespace

int SaveData::globalMoneyCount = 0;
std::string SaveData::globalLastSceneName = " ";
int SaveData::globalLevelNumber = 1;
int SaveData::globalGameFinishedCounter = 0;
std::vector<float> SaveData::globalSkinsProgress = firstSkinsProgress();
std::vector<int> SaveData::globalSkinsRvProgress = std::vector<int>(SaveData::kSkinSlots, 0);
int SaveData::globalLastSkinNumber = 0;
std::vector<bool> SaveData::globalElementsForRvOpened = std::vector<bool>(SaveData::kWebElementSlots, false);
float SaveData::globalEnemiesDopSpeed = 0.0f;
int SaveData::globalKeysForChestsCount = 0;
// The start-up time stands until a save is loaded, whose own date then replaces it. On a first
// launch there is no file, and this value is what gets written.
std::int64_t SaveData::globalFirstLaunchDate = nrbf::dateTimeNowLocal();
int SaveData::globalLastSelectedSpidermaterial = SaveData::kNoForcedSkin;

void SaveData::ResetGlobals() {
    globalMoneyCount = 0;
    globalLastSceneName.assign(1, ' ');  // one space
    globalLevelNumber = 1;
    globalGameFinishedCounter = 0;
    globalSkinsProgress = firstSkinsProgress();
    // assign sets the length as well as the contents, so a list of another size also returns to
    // its full slot count.
    globalSkinsRvProgress.assign(kSkinSlots, 0);
    globalLastSkinNumber = 0;
    globalElementsForRvOpened.assign(kWebElementSlots, false);
    globalEnemiesDopSpeed = 0.0f;
    globalKeysForChestsCount = 0;
    globalFirstLaunchDate = nrbf::dateTimeNowLocal();
    globalLastSelectedSpidermaterial = kNoForcedSkin;
}

// Inside the brackets each name means the parameter, not the member. The string and vector
// parameters are moved from, so no later initialiser may read them.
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
