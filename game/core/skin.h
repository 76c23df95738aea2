#pragma once
// One entry of the skin catalogue: which look it applies, how it is shown and how it is unlocked.
// Copied by value; the catalogue is an array of them on GlobalConfig.

#include <string>

#include "engine/core/describe.h"
#include "game/core/spider_skin_type.h"

struct Skin {
    SpiderSkinType skinType = SpiderSkinType::Default;
    std::string name;
    int numberInSaveData = 0;    // slot in the saved per-skin arrays
    int numberInCollection = 0;  // own index in GlobalConfig::skins
    // The menu picture by asset path; the sprite itself is resolved by the UI that shows it.
    std::string skinSprite;
    bool claimForLevelsComplete = false;
    int levelsCompleteToUnlock = 0;  // as entered in the catalogue; the bar's step is skinProgressForRv
    bool claimForRv = false;
    int rvCountToUnlock = 0;
    bool claimForCoins = false;
    int coinsCountToUnlock = 0;
    bool claimFromChest = false;
    int starLevel = 1;

    static void describe(silk::Describe<Skin>& d);
};
