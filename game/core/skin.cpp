/*
 * Registers the fields of Skin for the engine's describe mechanism, each under its own member
 * name; a new field needs a line here to be described, and renaming one means changing the text
 * and the member pointer together.
 */
#include "game/core/skin.h"

void Skin::describe(silk::Describe<Skin>& d) {
    d.field("skinType", &Skin::skinType);
    d.field("name", &Skin::name);
    d.field("numberInSaveData", &Skin::numberInSaveData);
    d.field("numberInCollection", &Skin::numberInCollection);
    d.field("skinSprite", &Skin::skinSprite);
    d.field("claimForLevelsComplete", &Skin::claimForLevelsComplete);
    d.field("levelsCompleteToUnlock", &Skin::levelsCompleteToUnlock);
    d.field("claimForRv", &Skin::claimForRv);
    d.field("rvCountToUnlock", &Skin::rvCountToUnlock);
    d.field("claimForCoins", &Skin::claimForCoins);
    d.field("coinsCountToUnlock", &Skin::coinsCountToUnlock);
    d.field("claimFromChest", &Skin::claimFromChest);
    d.field("starLevel", &Skin::starLevel);
}
