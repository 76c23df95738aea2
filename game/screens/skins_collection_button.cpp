/*
 * Decides whether the collection button is visible and whether its indicator is lit. onCreate
 * finds the catalogue that onStart then checks against the saved progress and coins;
 * SkinsCollection and its cards later drive the same indicator through ActivateIndicator.
 */
#include "game/screens/skins_collection_button.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/screens/skin_slots.h"

SILK_COMPONENT(SkinsCollectionButton);

void SkinsCollectionButton::describe(silk::Describe<SkinsCollectionButton>& d) {
    d.field("_indicator", &SkinsCollectionButton::_indicator);
    d.field("_globalConfig", &SkinsCollectionButton::_globalConfig);
    d.op("ActivateIndicator", &SkinsCollectionButton::ActivateIndicator);
}

void SkinsCollectionButton::onCreate() {
    _globalConfig = world().findObjectOfType<GlobalConfig>();
    if (!_globalConfig) silk::log::error(gameObject().path(), ": SkinsCollectionButton finds no GlobalConfig in the scene");
}

void SkinsCollectionButton::onStart() {
    const GlobalConfig* global = _globalConfig.get();
    if (!global) return;
    if (SaveData::globalLevelNumber < global->skinsCollectionOpenLevel) gameObject().setActive(false);
    for (const Skin& s : global->skins) {
        const float p = skin_slots::progressOf(s.numberInSaveData);
        if (p >= skin_slots::kOwned) continue;
        // Still short of its level progress, so the card would show the level lock and no way to
        // unlock it yet.
        if (s.claimForLevelsComplete && p < 1) continue;
        const bool forAdvertisements = s.claimForRv && s.claimForLevelsComplete;
        // A skin priced at 300 counts with 300 coins or more, unless it is also claimForRv. One
        // match is enough, as the loop does not switch the indicator off.
        const bool affordable = !s.claimForRv && s.claimForCoins && SaveData::globalMoneyCount >= s.coinsCountToUnlock;
        if (forAdvertisements || affordable) ActivateIndicator(true);
    }
}

void SkinsCollectionButton::ActivateIndicator(bool on) {
    if (silk::GameObject* indicator = _indicator.get()) indicator->setActive(on);
}
