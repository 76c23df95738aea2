/*
 * UpdateView copies one catalogue entry into _skin and shows it; OpenForRv later takes the unlock
 * threshold and the name from that copy, so UpdateView has to run first. OpenForRv changes saved
 * progress, while OnClisk changes the trial skin in the shared GlobalConfig and hides the offer.
 * Two numbers identify the skin and must not be mixed: numberInSkinsConfig indexes the catalogue,
 * numberInSaveData the save slots.
 */
#include "game/screens/new_skin.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/core/save/save_system.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/new_skins_experience.h"
#include "game/screens/skin_slots.h"
#include "game/screens/star_rating.h"

SILK_COMPONENT(NewSkin);

void NewSkin::describe(silk::Describe<NewSkin>& d) {
    d.field("_skinImage", &NewSkin::_skinImage);
    d.field("numberInSaveData", &NewSkin::numberInSaveData);
    d.field("numberInSkinsConfig", &NewSkin::numberInSkinsConfig);
    d.field("globalConfig", &NewSkin::globalConfig);
    d.field("_skinName", &NewSkin::_skinName);
    d.field("_skinStar", &NewSkin::_skinStar);
    d.op("OnClisk", &NewSkin::OnClisk);
    d.op("OpenForRv", &NewSkin::OpenForRv);
    d.op("GetSkinUmeng", &NewSkin::GetSkinUmeng);
    d.op("SelectSkin", &NewSkin::SelectSkin);
    d.op("UpdateView", &NewSkin::UpdateView);
}

void NewSkin::UpdateView() {
    const GlobalConfig* global = globalConfig.get();
    // With 9 catalogue entries, 0 to 8 pass. On failure nothing is touched, so the previous
    // picture, name and _skin stay.
    if (!global || numberInSkinsConfig < 0 || numberInSkinsConfig >= static_cast<int>(global->skins.size())) {
        silk::log::error(gameObject().path(), ": NewSkin: no catalogue entry ", numberInSkinsConfig);
        return;
    }
    const Skin& entry = global->skins[numberInSkinsConfig];
    if (silk::ui::Text* name = _skinName.get()) name->setText(entry.name);
    star_rating::show(_skinStar.get(), entry.starLevel);
    if (silk::ui::Image* picture = _skinImage.get()) picture->setSprite(entry.skinSprite);
    // This is a copy, so a later change to the catalogue entry reaches OpenForRv only after
    // another UpdateView.
    _skin = entry;
}

void NewSkin::OnClisk() {
    VemroAnalysis::Send("NewSkin", AnalyticsCatalogue::ads_new_skin_experience, AnalyticsCatalogue::skinId(numberInSkinsConfig));
    GlobalConfig* global = globalConfig.get();
    if (global) {
        global->currentSkinNumber = numberInSkinsConfig;
        global->currentSkinRvCount = 1;  // the advertisement just watched
        // Worn for this level only: the saved selection stays as it is.
        global->ChangeMaterial(numberInSkinsConfig);
    }
    if (NewSkinsExperience* offer = world().findObjectOfType<NewSkinsExperience>()) offer->gameObject().setActive(false);
}

void NewSkin::OpenForRv() {
    // The pointer leads to the counter itself, so the increment changes it in place. When it is
    // null nothing is counted or unlocked, and only the save below runs.
    if (int* watched = skin_slots::rvCount(numberInSaveData, gameObject())) {
        ++*watched;
        // With rvCountToUnlock at 3 and 2 already watched, this call raises the counter to 3 and
        // unlocks. The comparison also accepts a counter that is already past the threshold.
        if (*watched >= _skin.rvCountToUnlock) {
            VemroAnalysis::Send("NewSkin", AnalyticsCatalogue::unlock_skin, AnalyticsCatalogue::skinName(_skin.name));
            if (float* slot = skin_slots::progress(numberInSaveData, gameObject())) *slot = skin_slots::kOwned;
            silk::log::info(AnalyticsCatalogue::getSkin(_skin.numberInCollection));
            SelectSkin();
        }
    }
    // Comes after both writes, so the new count and any ownership it brought go into the same
    // save.
    SaveSystem::Save();
}

void NewSkin::GetSkinUmeng() {
    VemroAnalysis::Send("NewSkin", AnalyticsCatalogue::ads_skin_experience);
}

void NewSkin::SelectSkin() {
    if (GlobalConfig* global = globalConfig.get()) global->ChangeMaterial(numberInSkinsConfig);
}
