/*
 * Draws one card of the skins collection and carries out its taps. UpdateView copies the catalogue
 * entry into _skin, reads the saved progress and picks a look from the two; the tap handlers
 * change SaveData and have SkinsCollection refresh the cards, which brings control back to
 * UpdateView. Both unlock handlers work from the copied _skin, so UpdateView has to succeed before
 * they run. A purchase and a last advertisement meet in becomeOwned.
 */
#include "game/screens/skin_in_skins_collection.h"

#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/rewarded_button.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/buy_skin_button.h"
#include "game/screens/skin_slots.h"
#include "game/screens/skins_collection.h"
#include "game/screens/skins_collection_button.h"
#include "game/screens/star_rating.h"

SILK_COMPONENT(SkinInSkinsCollection);

void SkinInSkinsCollection::describe(silk::Describe<SkinInSkinsCollection>& d) {
    d.field("_skinImage", &SkinInSkinsCollection::_skinImage);
    d.field("_skinSelectButton", &SkinInSkinsCollection::_skinSelectButton);
    d.field("_fgClosed", &SkinInSkinsCollection::_fgClosed);
    d.field("_borderSelected", &SkinInSkinsCollection::_borderSelected);
    d.field("_playToUnlock", &SkinInSkinsCollection::_playToUnlock);
    d.field("_buttonCoins", &SkinInSkinsCollection::_buttonCoins);
    d.field("_costText", &SkinInSkinsCollection::_costText);
    d.field("_buttonRewarded", &SkinInSkinsCollection::_buttonRewarded);
    d.field("_rvProgress", &SkinInSkinsCollection::_rvProgress);
    d.field("numberInSaveData", &SkinInSkinsCollection::numberInSaveData);
    d.field("numberInSkinsConfig", &SkinInSkinsCollection::numberInSkinsConfig);
    d.field("globalConfig", &SkinInSkinsCollection::globalConfig);
    d.field("skinsCollection", &SkinInSkinsCollection::skinsCollection);
    d.field("skinsCollectionButton", &SkinInSkinsCollection::skinsCollectionButton);
    d.field("_skinName", &SkinInSkinsCollection::_skinName);
    d.field("_skinStar", &SkinInSkinsCollection::_skinStar);
    d.op("UpdateView", &SkinInSkinsCollection::UpdateView);
    d.op("SelectSkin", &SkinInSkinsCollection::SelectSkin);
    d.op("OpenForMoney", &SkinInSkinsCollection::OpenForMoney);
    d.op("OpenForRv", &SkinInSkinsCollection::OpenForRv);
    d.op("GetSkinUmeng", &SkinInSkinsCollection::GetSkinUmeng);
}

namespace {

// The branch is picked at compile time: a GameObject is switched itself, a component through the
// object it sits on. Empty references are skipped.
template <class T> void showPart(const silk::Ref<T>& ref, bool on) {
    if (T* c = ref.get()) {
        if constexpr (std::is_same_v<T, silk::GameObject>) c->setActive(on);
        else c->gameObject().setActive(on);
    }
}

}  // namespace

float* SkinInSkinsCollection::progressSlot() { return skin_slots::progress(numberInSaveData, gameObject()); }

void SkinInSkinsCollection::UpdateView() {
    const GlobalConfig* global = globalConfig.get();
    if (!global || numberInSkinsConfig < 0 || numberInSkinsConfig >= static_cast<int>(global->skins.size())) {
        silk::log::error(gameObject().path(), ": SkinInSkinsCollection: no catalogue entry ", numberInSkinsConfig);
        return;
    }
    const Skin& entry = global->skins[numberInSkinsConfig];
    if (silk::ui::Text* name = _skinName.get()) name->setText(entry.name);
    star_rating::show(_skinStar.get(), entry.starLevel);
    if (silk::ui::Image* picture = _skinImage.get()) picture->setSprite(entry.skinSprite);
    _skin = entry;

    // A save slot outside the array reads as 0 here, so such a card is drawn as locked rather than
    // owned.
    const float p = skin_slots::progressOf(numberInSaveData);
    silk::Transform* picture = _skinImage ? &_skinImage->transform() : nullptr;
    if (p >= skin_slots::kOwned) {
        if (picture) picture->setLocalPosition(kOwnedPicture);
        showOwned();
    } else {
        if (picture) picture->setLocalPosition(kLockedPicture);
        // Level progress gates the other ways to unlock. With claimForLevelsComplete and
        // claimForRv both set, 0.4 shows the level lock, 1 shows the advertisement button, and 10
        // has already taken the owned branch. Where several flags hold, advertisements win over
        // coins and coins over chests.
        if (_skin.claimForLevelsComplete && p < 1) showLevel();
        else if (_skin.claimForRv) showRewarded();
        else if (_skin.claimForCoins) showCoins();
        else if (_skin.claimFromChest) showChest();
    }
    // Runs last so that the selected look replaces the one chosen above; showSelected leaves no
    // part Unchanged.
    if (numberInSkinsConfig == SaveData::globalLastSkinNumber) showSelected();
}

// Look is filled by position: select, fgClosed, border, playToUnlock, coins, rewarded. Reordering
// its fields would silently change the looks below.
void SkinInSkinsCollection::apply(const Look& look) {
    auto set = [](Part part, auto&& on) {
        if (part != Part::Unchanged) on(part == Part::On);
    };
    set(look.select, [&](bool on) {
        if (silk::ui::Button* button = _skinSelectButton.get()) button->setInteractable(on);
    });
    set(look.fgClosed, [&](bool on) { showPart(_fgClosed, on); });
    set(look.border, [&](bool on) { showPart(_borderSelected, on); });
    set(look.playToUnlock, [&](bool on) { showPart(_playToUnlock, on); });
    set(look.coins, [&](bool on) { showPart(_buttonCoins, on); });
    set(look.rewarded, [&](bool on) { showPart(_buttonRewarded, on); });
}

// Differs from showSelected only in the border being off, which is how the previously selected
// card loses its border on the next refresh.
void SkinInSkinsCollection::showOwned() { apply({Part::On, Part::Off, Part::Off, Part::Off, Part::Off, Part::Off}); }

void SkinInSkinsCollection::showSelected() { apply({Part::On, Part::Off, Part::On, Part::Off, Part::Off, Part::Off}); }

void SkinInSkinsCollection::showLevel() { apply({Part::Off, Part::On, Part::Off, Part::On, Part::Off, Part::Off}); }

void SkinInSkinsCollection::showRewarded() {
    apply({Part::Unchanged, Part::On, Part::Off, Part::Off, Part::Off, Part::On});
    if (RewardedButton* button = _buttonRewarded.get()) button->Refresh();
    const int* watched = skin_slots::rvCount(numberInSaveData, gameObject());
    // With 1 of 3 videos watched this reads "1/3"; a missing counter shows as 0.
    if (silk::ui::Text* counter = _rvProgress.get())
        counter->setText(std::to_string(watched ? *watched : 0) + "/" + std::to_string(_skin.rvCountToUnlock));
    if (SkinsCollectionButton* button = skinsCollectionButton.get()) button->ActivateIndicator(false);
}

void SkinInSkinsCollection::showCoins() {
    apply({Part::Unchanged, Part::On, Part::Off, Part::Off, Part::On, Part::Off});
    if (silk::ui::Text* cost = _costText.get()) cost->setText(std::to_string(_skin.coinsCountToUnlock) + kPriceCoin);
    // Switches the hint on when the balance covers the price but does not clear it otherwise;
    // UpdateSkinsViews does that before drawing the cards.
    if (SkinsCollectionButton* button = skinsCollectionButton.get())
        if (SaveData::globalMoneyCount >= _skin.coinsCountToUnlock) button->ActivateIndicator(true);
    if (BuySkinButton* buy = _buttonCoins.get()) buy->SetEnabled(true);
}

// Shows the same parts as showLevel with other wording. The text is looked up on the first child
// of _playToUnlock; without one the label stays as it is.
void SkinInSkinsCollection::showChest() {
    apply({Part::Off, Part::On, Part::Off, Part::On, Part::Off, Part::Off});
    silk::GameObject* label = _playToUnlock.get();
    silk::Transform* first = label && label->transform().childCount() > 0 ? label->transform().child(0) : nullptr;
    if (silk::ui::Text* text = first ? first->gameObject().getComponent<silk::ui::Text>() : nullptr) text->setText(kChestOnly);
}

void SkinInSkinsCollection::SelectSkin() {
    if (skin_slots::progressOf(numberInSaveData) == skin_slots::kOwned) {
        SaveData::globalLastSkinNumber = numberInSkinsConfig;
        SaveSystem::Save();
    }
    // A skin not owned yet is only tried on: the saved choice stays, and leaving the panel undoes it.
    if (GlobalConfig* global = globalConfig.get()) global->ChangeMaterial(numberInSkinsConfig);
    // The refresh goes over all cards, because the one selected before has to drop its border.
    if (SkinsCollection* collection = skinsCollection.get()) collection->UpdateSkinsViews();
}

void SkinInSkinsCollection::becomeOwned() {
    // Has to come before SelectSkin, which reads the slot back and would otherwise treat the skin
    // as only tried on.
    if (float* slot = progressSlot()) *slot = skin_slots::kOwned;
    silk::log::info(AnalyticsCatalogue::getSkin(_skin.numberInCollection));
    SelectSkin();
}

void SkinInSkinsCollection::OpenForMoney() {
    const int price = _skin.coinsCountToUnlock;
    if (SaveData::globalMoneyCount < price) {
        if (SkinsCollection* collection = skinsCollection.get()) collection->ShowTipsScreen();
    } else {
        VemroAnalysis::Send("SkinInSkinsCollection", AnalyticsCatalogue::unlock_skin, AnalyticsCatalogue::skinName(_skin.name));
        // The price comes off before becomeOwned, because the selection inside it saves and
        // refreshes the cards, and both need the reduced balance.
        SaveData::globalMoneyCount -= price;
        becomeOwned();
    }
    SaveSystem::Save();
}

void SkinInSkinsCollection::OpenForRv() {
    int* watched = skin_slots::rvCount(numberInSaveData, gameObject());
    if (!watched) return;
    ++*watched;
    // For a skin that needs 3 videos, counts 1 and 2 only refresh the cards; the third makes it
    // owned and selected.
    if (*watched < _skin.rvCountToUnlock) {
        if (SkinsCollection* collection = skinsCollection.get()) collection->UpdateSkinsViews();
    } else {
        VemroAnalysis::Send("SkinInSkinsCollection", AnalyticsCatalogue::ads_buy_skin, AnalyticsCatalogue::skinId(numberInSkinsConfig));
        becomeOwned();
    }
    // The branch that only refreshes has not saved yet, so the new count is stored here.
    SaveSystem::Save();
}

void SkinInSkinsCollection::GetSkinUmeng() {
    VemroAnalysis::Send("SkinInSkinsCollection", AnalyticsCatalogue::get_skin);
}
