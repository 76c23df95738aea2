/*
 * Spends keys on chests and decides what each one pays. A tap reaches spendKeyOn, which promises a
 * key, counts the chest and sets its reward; when the lid is due, claimFor opens it, sends any
 * coins off and takes the key for good. keysCount, the saved globalKeysForChestsCount and
 * keysPromised_ are moved together along that path. Once keysCount is zero, UpdateKeysView chooses
 * between offering more keys and going to the win screen.
 */
#include "game/screens/chests_screen.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/coins_mover.h"
#include "game/screens/rewarded_chest.h"
#include "game/screens/skin_slots.h"
#include "game/screens/star_rating.h"

SILK_COMPONENT(ChestsScreen);
// RewardedChest names its screen without including this class.
SILK_COMPONENT_REFERRED(ChestsScreen);

void ChestsScreen::describe(silk::Describe<ChestsScreen>& d) {
    d.field("_sunshines", &ChestsScreen::_sunshines);
    d.field("_bestRewardText", &ChestsScreen::_bestRewardText);
    d.field("_skinImage", &ChestsScreen::_skinImage);
    d.field("_skinBg", &ChestsScreen::_skinBg);
    d.field("_chests", &ChestsScreen::_chests);
    d.field("_keysContainer", &ChestsScreen::_keysContainer);
    d.field("_keys", &ChestsScreen::_keys);
    d.field("_keySprite", &ChestsScreen::_keySprite);
    d.field("_usedKeySprite", &ChestsScreen::_usedKeySprite);
    d.field("_coinsMover", &ChestsScreen::_coinsMover);
    d.field("_get3Button", &ChestsScreen::_get3Button);
    d.field("_noThanksButton", &ChestsScreen::_noThanksButton);
    d.field("_winScreen", &ChestsScreen::_winScreen);
    d.field("globalConfig", &ChestsScreen::globalConfig);
    d.field("keysCount", &ChestsScreen::keysCount);
    d.field("_chestsOpened", &ChestsScreen::_chestsOpened);
    d.field("_chestNumberForSKin", &ChestsScreen::_chestNumberForSKin);
    d.field("_skinName", &ChestsScreen::_skinName);
    d.field("_skinStar", &ChestsScreen::_skinStar);
    d.field("_closeBtn", &ChestsScreen::_closeBtn);
    d.field("_fromLobby", &ChestsScreen::_fromLobby);
    d.op("UpdateKeysView", &ChestsScreen::UpdateKeysView);
    d.op("ResetKeys", &ChestsScreen::ResetKeys);
    d.op("DisableNoThanksButton", &ChestsScreen::DisableNoThanksButton);
    d.op("ShowWinScreen", &ChestsScreen::ShowWinScreen);
    d.op("ShowSkinStar", &ChestsScreen::ShowSkinStar);
    d.op("SetComeFrom", &ChestsScreen::SetComeFrom);
    d.op("SetCloseBtnEnabled", &ChestsScreen::SetCloseBtnEnabled);
    d.op("GetKeysUmeng", &ChestsScreen::GetKeysUmeng);
}

namespace {

// An unset reference is skipped, so an object missing from the scene does not stop the steps after
// it.
void setActive(const silk::Ref<silk::GameObject>& ref, bool on) {
    if (silk::GameObject* g = ref.get()) g->setActive(on);
}

}  // namespace

void ChestsScreen::onCreate() {
    // Replaces whatever the scene set. Without a config the screen still runs, but GetLevelArr
    // returns nothing and SetupChest sets no coins.
    globalConfig = world().findObjectOfType<GlobalConfig>();
    if (!globalConfig) silk::log::error(gameObject().path(), ": ChestsScreen finds no GlobalConfig in the scene");
    listenToChests();
}

void ChestsScreen::listenToChests() {
    for (auto it = _chests.begin(); it != _chests.end(); ++it) {
        // The search below covers only the entries before this one, so it returns the current
        // position exactly when the chest has not been listed earlier.
        RewardedChest* chest = it->get();
        // Listed twice, a chest would still spend one key per tap.
        if (!chest || std::find(_chests.begin(), it, *it) != it) continue;
        if (const ChestsScreen* named = chest->_chestsScreen.get(); named != this) {
            if (!named) silk::log::error(chest->gameObject().path(), ": RewardedChest has no _chestsScreen; the chest stays shut");
            else
                silk::log::error(chest->gameObject().path(), ": RewardedChest names ", named->gameObject().path(),
                                 " in _chestsScreen, not ", gameObject().path(), " that lists it; this screen leaves it alone");
            continue;
        }
        chestListeners_.push_back(chest->onKeyWanted.addListener([this](RewardedChest& c) { spendKeyOn(c); }));
        chestListeners_.push_back(chest->onLidDue.addListener([this](RewardedChest& c) { claimFor(c); }));
        chestListeners_.push_back(chest->onOpeningOver.addListener([this] { SetCloseBtnEnabled(true); }));
    }
}

void ChestsScreen::spendKeyOn(RewardedChest& chest) {
    // Promised keys count as gone. With one key left, the first tap raises keysPromised_ to 1, and
    // a second tap before the lid opens finds 1 - 1 = 0 and is ignored.
    if (keysCount - keysPromised_ <= 0) return;
    ++keysPromised_;
    // Must precede SetupChest, which reads _chestsOpened as this chest's place in the order,
    // starting from 1.
    ++_chestsOpened;
    SetupChest(chest);
    SetCloseBtnEnabled(false);
    chest.StartOpening();
}

void ChestsScreen::claimFor(RewardedChest& chest) {
    // onEnable may have zeroed the promises while a lid was still pending; the test keeps such a
    // late lid from taking the count below zero.
    if (keysPromised_ > 0) --keysPromised_;
    if (keysCount <= 0) return;
    chest.OpenLid();
    if (chest.rewardType != RewardInChestType::Skin) MoveCoins(chest.GetCoins(), &chest.transform());
    // The key is taken here and not on the tap, so a chest whose lid never comes due costs
    // nothing. UpdateKeysView follows last because it acts on the reduced keysCount.
    --SaveData::globalKeysForChestsCount;
    SaveSystem::Save();
    --keysCount;
    UpdateKeysView();
}

void ChestsScreen::onEnable() {
    for (const auto& ref : _chests)
        if (RewardedChest* chest = ref.get()) chest->ResetState();
    _skinForChest.reset();
    _chestsOpened = 0;
    keysPromised_ = 0;
    // A save can hold any count (an old or edited file). The player keeps what the save says, but the
    // screen takes no more keys than it has chests, so its keys always run out and it can close.
    const int saved = SaveData::globalKeysForChestsCount;
    // With 12 saved the screen takes 9, and nine chests bring the save down to 3. A negative count
    // becomes 0, which leads straight to the offer.
    keysCount = std::clamp(saved, 0, kChests);
    if (keysCount != saved)
        silk::log::warning(gameObject().path(), ": ChestsScreen: ", saved, " keys saved; the screen takes ", keysCount);
    setActive(_keysContainer, true);
    if (keysCount > 0) showKeys();
    SetupSkin();
    UpdateKeysView();
    setActive(_closeBtn, false);
}

void ChestsScreen::showKeys() {
    for (const auto& ref : _keys)
        if (silk::ui::Image* key = ref.get()) key->setSprite(_usedKeySprite);
    // Limits the index to the pictures there are: 9 keys with 3 pictures light all 3.
    const int lit = std::clamp(keysCount, 0, static_cast<int>(_keys.size()));
    for (int i = 0; i < lit; ++i)
        if (silk::ui::Image* key = _keys[i].get()) key->setSprite(_keySprite);
}

void ChestsScreen::SetupSkin() {
    // This draw is for display only. The skin chest draws separately in GetSkinForChestGiven, so
    // it may give a different skin.
    _skinForChest = GetSkin(kBestRewardLevel);
    if (_skinForChest) {
        if (silk::ui::Image* picture = _skinImage.get()) picture->setSprite(_skinForChest->skinSprite);
        if (silk::ui::Text* name = _skinName.get()) name->setText(_skinForChest->name);
        ShowSkinStar(_skinForChest->starLevel);
        return;
    }
    // Every skin is owned: nothing to show off at the top.
    if (silk::ui::Image* picture = _skinImage.get()) picture->gameObject().setActive(false);
    setActive(_skinBg, false);
    setActive(_bestRewardText, false);
    setActive(_sunshines, false);
    if (silk::ui::Text* name = _skinName.get()) name->gameObject().setActive(false);
    setActive(_skinStar, false);
}

// With isLimit set, owned skins are left out. An empty result means either no match or no config.
std::vector<Skin> ChestsScreen::GetLevelArr(int level, bool isLimit) const {
    std::vector<Skin> out;
    const GlobalConfig* global = globalConfig.get();
    if (!global) return out;
    for (const Skin& s : global->skins)
        if (s.starLevel == level && (!isLimit || !skin_slots::owned(s))) out.push_back(s);
    return out;
}

std::optional<Skin> ChestsScreen::GetSkin(int level) {
    // Stops at the first level with a skin still to be had: with every five-star and four-star
    // skin owned, a three-star one is drawn.
    for (int l = level; l >= 1; --l) {
        std::vector<Skin> skins = GetLevelArr(l, true);
        if (!skins.empty()) return skins[world().random().range(0, static_cast<int>(skins.size()))];
    }
    return std::nullopt;
}

std::optional<Skin> ChestsScreen::GetSkinForChestGiven() {
    // The draw gives 1 to 14; 1 means five stars and the other thirteen mean four. Owned skins
    // take part too, unlike in GetSkin.
    const int level = world().random().range(1, kFiveStarDrawEnd) == 1 ? 5 : 4;
    std::vector<Skin> skins = GetLevelArr(level, false);
    if (skins.empty()) {
        silk::log::error(gameObject().path(), ": ChestsScreen: the catalogue has no skin of star level ", level,
                         " for the last chest");
        return std::nullopt;
    }
    return skins[world().random().range(0, static_cast<int>(skins.size()))];
}

void ChestsScreen::UpdateKeysView() {
    showKeys();
    // At zero, chests left mean another offer. Starting with 3 keys, three offers give 3 + 2 + 2 +
    // 2 = 9, and the ninth chest leads on to the win screen. From the lobby nothing starts then,
    // and the close button is the way out.
    if (keysCount != 0) return;
    if (_chestsOpened < kChests) {
        // Ends a wait left from an earlier offer, which would otherwise show the no-thanks button
        // too soon for this one.
        stopSequence("ShowButtons");
        startSequence(ShowButtons(), "ShowButtons");
    } else if (!_fromLobby) {
        startSequence(ShowingWinScreen(kWinScreenAfterLastChest), "ShowingWinScreen");
    }
}

silk::Sequence ChestsScreen::ShowButtons() {
    setActive(_keysContainer, false);
    setActive(_get3Button, true);
    // _fromLobby is read after this wait because, with no keys saved, onEnable starts the sequence
    // before the lobby's way in has called SetComeFrom(true).
    co_await silk::Seconds(kNoThanksDelay);
    if (!_fromLobby) setActive(_noThanksButton, true);
}

silk::Sequence ChestsScreen::ShowingWinScreen(float delay) {
    co_await silk::Seconds(delay);
    if (silk::GameObject* win = _winScreen.get()) win->setActive(true);
    else silk::log::error(gameObject().path(), ": ChestsScreen has no _winScreen to go on to");
    // Has to be the last step, since deactivating this object ends its sequences.
    gameObject().setActive(false);
}

void ChestsScreen::ResetKeys() {
    setActive(_keysContainer, true);
    // The count is set, not added to, and the save gets the same number, so the keys survive
    // leaving the screen before they are used.
    keysCount = kKeysForAdvertisement;
    SaveData::globalKeysForChestsCount = kKeysForAdvertisement;
    SaveSystem::Save();
    showKeys();
}

void ChestsScreen::DisableNoThanksButton() {
    // Hiding the button is not enough: a ShowButtons still waiting would bring it up again.
    stopSequence("ShowButtons");
    setActive(_noThanksButton, false);
}

void ChestsScreen::MoveCoins(int count, silk::Transform* start) {
    if (CoinsMover* mover = _coinsMover.get()) {
        mover->Move(count, start);
        return;
    }
    silk::log::error(gameObject().path(), ": ChestsScreen has no _coinsMover; ", count, " coin(s) paid without the flight");
    SaveData::globalMoneyCount += count;
}

void ChestsScreen::ShowWinScreen(float delay) { startSequence(ShowingWinScreen(delay), "ShowingWinScreen"); }

// The upper bound of range is excluded, so the + 1 lets max itself be drawn: 10 and 12 give 10, 11
// or 12.
int ChestsScreen::coinsBetween(int min, int max) { return world().random().range(min, max + 1); }

void ChestsScreen::SetupChest(RewardedChest& chest) {
    const int n = _chestsOpened;
    const GlobalConfig* global = globalConfig.get();
    // Tested before the coin bands, so the skin wins if the scene sets _chestNumberForSKin to a
    // number inside one of them.
    if (n == _chestNumberForSKin) {
        if (std::optional<Skin> skin = GetSkinForChestGiven()) {
            chest.SetupSkin(*skin, globalConfig.get());
            return;
        }
        // A catalogue without the skins the last chest draws from still pays the chest out.
        if (global) chest.SetupCoins(coinsBetween(global->coinsForChests_7_9.min, global->coinsForChests_7_9.max));
        return;
    }
    if (!global) return;
    // The bands go by order of opening, not by position on the screen: the third chest opened
    // already draws from coinsForChests_4_6.
    if (n >= 1 && n <= 2) chest.SetupCoins(coinsBetween(global->coinsForChests_1_3.min, global->coinsForChests_1_3.max));
    else if (n >= 3 && n <= 5) chest.SetupCoins(coinsBetween(global->coinsForChests_4_6.min, global->coinsForChests_4_6.max));
    else if (n >= 6 && n <= 8) chest.SetupCoins(coinsBetween(global->coinsForChests_7_9.min, global->coinsForChests_7_9.max));
}

void ChestsScreen::ShowSkinStar(int count) { star_rating::show(_skinStar.get(), count); }

void ChestsScreen::SetComeFrom(bool isLobby) {
    _fromLobby = isLobby;
    setActive(_closeBtn, isLobby);
}

void ChestsScreen::SetCloseBtnEnabled(bool isEnabled) {
    silk::GameObject* close = _closeBtn.get();
    if (!close) return;
    // Only taps are held back here; SetComeFrom decides whether the button is visible.
    if (auto* button = close->getComponent<silk::ui::Button>()) button->setInteractable(isEnabled);
}

// Only reports the event; the keys themselves come from ResetKeys.
void ChestsScreen::GetKeysUmeng() {
    VemroAnalysis::Send("ChestsScreen", AnalyticsCatalogue::ads_get_chests_keys);
}
