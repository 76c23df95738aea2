/*
 * Builds the collection's cards from the catalogue, refreshes them and runs the coin offer.
 * onCreate links each card to the collection before the first UpdateSkinsViews; after that the
 * cards call back into UpdateSkinsViews and ShowTipsScreen. The offer works through two timed
 * sequences, one that brings up the decline button and one that pays out and closes the screen.
 */
#include "game/screens/skins_collection.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/coins_mover.h"
#include "game/screens/page_swiper.h"
#include "game/screens/skin_in_skins_collection.h"
#include "game/screens/skins_collection_button.h"
#include "game/screens/skins_pages.h"

SILK_COMPONENT(SkinsCollection);

void SkinsCollection::describe(silk::Describe<SkinsCollection>& d) {
    d.field("_pageSwiper", &SkinsCollection::_pageSwiper);
    d.field("_skinsPagesHolder", &SkinsCollection::_skinsPagesHolder);
    d.field("_skinsPagesTogglesHolder", &SkinsCollection::_skinsPagesTogglesHolder);
    d.field("_skinsPagePrefab", &SkinsCollection::_skinsPagePrefab);
    d.field("_skinPrefab", &SkinsCollection::_skinPrefab);
    d.field("_skinsPagesTogglePrefab", &SkinsCollection::_skinsPagesTogglePrefab);
    d.field("_skinsCollectionButton", &SkinsCollection::_skinsCollectionButton);
    d.field("_globalConfig", &SkinsCollection::_globalConfig);
    d.field("_coinsMover", &SkinsCollection::_coinsMover);
    d.field("_noThanksButton", &SkinsCollection::_noThanksButton);
    d.field("_rewardedButton", &SkinsCollection::_rewardedButton);
    d.field("_tipsScreen", &SkinsCollection::_tipsScreen);
    d.field("_coins", &SkinsCollection::_coins);
    d.op("UpdateSkinsViews", &SkinsCollection::UpdateSkinsViews);
    d.op("ShowTipsScreen", &SkinsCollection::ShowTipsScreen);
    d.op("ClaimCoinsX1", &SkinsCollection::ClaimCoinsX1);
    d.op("ShowNoThank", &SkinsCollection::ShowNoThank);
    d.op("OnClickBack", &SkinsCollection::OnClickBack);
}

namespace {

void setActive(const silk::Ref<silk::GameObject>& ref, bool on) {
    if (silk::GameObject* g = ref.get()) g->setActive(on);
}

}  // namespace

void SkinsCollection::onCreate() {
    _globalConfig = world().findObjectOfType<GlobalConfig>();
    GlobalConfig* global = _globalConfig.get();
    if (!global) {
        silk::log::error(gameObject().path(), ": SkinsCollection finds no GlobalConfig in the scene; no skins to show");
        // _skins stays empty in this case, so later refreshes only clear the indicator.
        return;
    }
    skins_pages::Build build{*this, "SkinsCollection", _pageSwiper.get(), _skinsPagesHolder.get(),
                             _skinsPagesTogglesHolder.get(), _skinsPagePrefab, _skinPrefab, _skinsPagesTogglePrefab};
    skins_pages::build(build, global->skins, kSkinsPerPage, [&](silk::GameObject& made, const Skin& skin) {
        auto* entry = made.getComponent<SkinInSkinsCollection>();
        // An entry made without the component is logged and left out of _skins, so
        // UpdateSkinsViews does not reach it.
        if (!entry) {
            silk::log::error(made.path(), ": the skin template has no SkinInSkinsCollection");
            return;
        }
        entry->numberInSkinsConfig = skin.numberInCollection;
        entry->numberInSaveData = skin.numberInSaveData;
        entry->globalConfig = global;
        entry->skinsCollection = this;
        entry->skinsCollectionButton = _skinsCollectionButton;
        _skins.emplace_back(entry);
    });
    // UpdateView gives up with an error while globalConfig is empty, so the first refresh waits
    // until the cards are linked.
    UpdateSkinsViews();
}

void SkinsCollection::UpdateSkinsViews() {
    // Cleared before the loop because a card whose price is covered switches it on again; clearing
    // it afterwards would wipe that hint.
    if (SkinsCollectionButton* button = _skinsCollectionButton.get()) button->ActivateIndicator(false);
    for (const auto& ref : _skins)
        if (SkinInSkinsCollection* entry = ref.get()) entry->UpdateView();
}

void SkinsCollection::ShowTipsScreen() {
    for (const auto& ref : _coins)
        if (silk::GameObject* coin = ref.get()) coin->transform().setLocalPosition(kOfferCoinsAt);
    setActive(_rewardedButton, true);
    setActive(_tipsScreen, true);
    // A pending timer is dropped so that the delay counts from the latest opening: opened at 0 s
    // and again at 1.5 s, the timer fires at 3.5 s instead of 2 s.
    stopSequence("NoThank");
    startSequence(noThanksAfter(kNoThanksDelay), "NoThank");
}

void SkinsCollection::ClaimCoinsX1() {
    VemroAnalysis::Send("SkinsCollection", AnalyticsCatalogue::ads_get_coins_in_skincollection);
    startSequence(claimCoins(), "ClaimCoins");
}

silk::Sequence SkinsCollection::claimCoins() {
    setActive(_noThanksButton, false);
    // Hidden before the wait, so the reward button is gone during the two seconds until the screen
    // closes.
    setActive(_rewardedButton, false);
    if (CoinsMover* mover = _coinsMover.get()) {
        mover->Move(kOfferCoins, nullptr);
    } else {
        silk::log::error(gameObject().path(), ": SkinsCollection has no _coinsMover; ", kOfferCoins, " coins paid without the flight");
        // Only the branch without a mover adds the 500 coins here; with one, the amount is handed
        // to Move.
        SaveData::globalMoneyCount += kOfferCoins;
    }
    co_await silk::Seconds(kOfferCloseAfter);
    setActive(_tipsScreen, false);
}

// Uses the same sequence name as ShowTipsScreen, so a call to either replaces the other's timer.
void SkinsCollection::ShowNoThank() {
    stopSequence("NoThank");
    startSequence(noThanksAfter(kNoThanksDelay), "NoThank");
}

silk::Sequence SkinsCollection::noThanksAfter(float seconds) {
    co_await silk::Seconds(seconds);
    setActive(_noThanksButton, true);
}

void SkinsCollection::OnClickBack() {
    // A skin that was only tried on never reached globalLastSkinNumber, so dressing by that number
    // undoes the try-on.
    if (GlobalConfig* global = _globalConfig.get()) global->ChangeMaterial(SaveData::globalLastSkinNumber);
    SaveSystem::Save();
}
