#pragma once
// The player's whole progress: process-wide fields that every part of the game reads and writes
// directly, and the record of eleven of them that goes into the save file.
//
// Game classes live in the global namespace, under the names the rest of the game uses for them.

#include <cstdint>
#include <string>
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

    // The saved record, in file order.
    int moneyCount;
    std::string lastSceneName;
    int levelNumber;
    int gameFinishedCounter;
    std::vector<float> skinsProgress;
    std::vector<int> skinsRvProgress;
    int lastSkinNumber;
    std::vector<bool> elementsForRvOpened;
    float enemiesDopSpeed;
    int keysForChestsCount;
    std::int64_t firstLaunchDate;

    SaveData(int moneyCount, std::string lastSceneName, int levelNumber, int gameFinishedCounter,
             std::vector<float> skinsProgress, std::vector<int> skinsRvProgress, int lastSkinNumber,
             std::vector<bool> elementsForRvOpened, float enemiesDopSpeed, int keysForChestsCount,
             std::int64_t firstLaunchDate);
};
