/*
 * Checks the skin catalogue, dresses the hero's rigs from it and applies the setting that opens
 * all skins. Creation runs in a fixed order: check the entries, gather the rigs, put on the saved
 * skin, then fill the progress. The skin and the progress live in SaveData, so the save has to be
 * read before this component is created. ChangeMaterial can be called again later, but it reaches
 * just the rigs gathered at creation.
 */
#include "game/core/global_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/save/save_data.h"
#include "game/core/spider_skins.h"

SILK_COMPONENT(GlobalConfig);

void GlobalConfig::describe(silk::Describe<GlobalConfig>& d) {
    d.field("skinsCollectionOpenLevel", &GlobalConfig::skinsCollectionOpenLevel);
    d.field("openAllSkins", &GlobalConfig::openAllSkins);
    d.field("skins", &GlobalConfig::skins);
    d.field("skinProgressForRv", &GlobalConfig::skinProgressForRv);
    d.field("openAllElements", &GlobalConfig::openAllElements);
    d.field("enableEnemiesWeakness", &GlobalConfig::enableEnemiesWeakness);
    d.field("propsAndEnemiesKillWeakEnemies", &GlobalConfig::propsAndEnemiesKillWeakEnemies);
    d.field("coinsForChests_1_3", &GlobalConfig::coinsForChests_1_3);
    d.field("coinsForChests_4_6", &GlobalConfig::coinsForChests_4_6);
    d.field("coinsForChests_7_9", &GlobalConfig::coinsForChests_7_9);
    d.field("isGameStart", &GlobalConfig::isGameStart);
    d.field("currentSkinNumber", &GlobalConfig::currentSkinNumber);
    d.field("currentSkinRvCount", &GlobalConfig::currentSkinRvCount);
    d.field("isWatcheRv", &GlobalConfig::isWatcheRv);
    d.op("ChangeMaterial", &GlobalConfig::ChangeMaterial);
}

void GlobalConfig::onCreate() {
    checkCatalogue();

    // Rigs that start hidden (a cutscene's hero) are dressed too, so they show the skin when they appear.
    _spiderSkins.clear();
    // This list must be filled before the ChangeMaterial call below, which walks it and would
    // otherwise dress nothing.
    for (SpiderSkins* rig : world().findObjectsOfType<SpiderSkins>(true)) _spiderSkins.emplace_back(rig);

    // With a forced skin set, the saved number is not applied here and the rigs keep the look they
    // have.
    if (SaveData::globalLastSelectedSpidermaterial == SaveData::kNoForcedSkin)
        ChangeMaterial(SaveData::globalLastSkinNumber);

    if (openAllSkins) {
        // Overwrites the shared progress in SaveData, so the earlier values are gone for whatever
        // reads it afterwards.
        std::fill(SaveData::globalSkinsProgress.begin(), SaveData::globalSkinsProgress.end(), 10.0f);
        std::fill(SaveData::globalSkinsRvProgress.begin(), SaveData::globalSkinsRvProgress.end(), 10);
    }
}

// The number is an index into skins, not a save slot: with 5 skins, 0 to 4 are valid, while -1 or
// 5 is logged and changes nothing.
void GlobalConfig::ChangeMaterial(int number) {
    if (number < 0 || number >= static_cast<int>(skins.size())) {
        silk::log::error(gameObject().path(), ": GlobalConfig.ChangeMaterial(", number, "): the catalogue has ",
                         skins.size(), " skin(s); the rigs keep their look");
        return;
    }
    const SpiderSkinType look = skins[number].skinType;
    for (const auto& ref : _spiderSkins)
        if (SpiderSkins* rig = ref.get()) rig->SetSkin(look);
}

// Only reports; a bad entry stays in use. The index matters because ChangeMaterial looks skins up
// by position, so an entry at index 3 numbered 2 is logged.
void GlobalConfig::checkCatalogue() const {
    for (size_t i = 0; i < skins.size(); ++i) {
        const Skin& s = skins[i];
        if (s.numberInCollection != static_cast<int>(i))
            silk::log::error(gameObject().path(), ": GlobalConfig.skins[", i, "] (\"", s.name,
                             "\") has numberInCollection ", s.numberInCollection, ", not its index ", i);
        if (s.numberInSaveData < 0 || s.numberInSaveData >= SaveData::kSkinSlots)
            silk::log::error(gameObject().path(), ": GlobalConfig.skins[", i, "] (\"", s.name,
                             "\") has numberInSaveData ", s.numberInSaveData, ", outside 0..",
                             SaveData::kSkinSlots - 1);
    }
}
