/*
 * A tap goes out as onKeyWanted, and the listener answers by filling the chest through SetupCoins
 * or SetupSkin and calling StartOpening. That queues two delayed calls, which only raise onLidDue
 * and onOpeningOver; the chest does not open its own lid. The filling has to come before OpenLid,
 * which reads rewardType and _skin to decide what to do.
 */
#include "game/screens/rewarded_chest.h"

#include <string>

#include "engine/core/log.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/screens/skin_slots.h"

SILK_COMPONENT(RewardedChest);
SILK_COMPONENT_ELSEWHERE(ChestsScreen);

void RewardedChest::describe(silk::Describe<RewardedChest>& d) {
    d.field("rewardType", &RewardedChest::rewardType);
    d.field("_chestsScreen", &RewardedChest::_chestsScreen);
    d.field("_chestImage", &RewardedChest::_chestImage);
    d.field("_coinImage", &RewardedChest::_coinImage);
    d.field("_skinImage", &RewardedChest::_skinImage);
    d.field("_rewardText", &RewardedChest::_rewardText);
    d.field("_button", &RewardedChest::_button);
    d.field("_reward", &RewardedChest::_reward);
    d.field("_coinsCount", &RewardedChest::_coinsCount);
    d.op("GetReward", &RewardedChest::GetReward);
    d.op("ClaimReward", &RewardedChest::ClaimReward);
    d.op("SetBtnEnabeld", &RewardedChest::SetBtnEnabeld);
}

namespace {

template <class T> void show(const silk::Ref<T>& ref, bool on) {
    // Switches the whole object that carries the component, not just the component; an unset
    // reference is skipped.
    if (T* c = ref.get()) c->gameObject().setActive(on);
}

}  // namespace

void RewardedChest::GetReward() {
    // Only whether the reference leads anywhere: the screen itself answers through onKeyWanted.
    if (!silk::Object::find(_chestsScreen.id())) {
        silk::log::error(gameObject().path(), ": RewardedChest has no _chestsScreen; the chest stays shut");
        return;
    }
    // Without a listener the tap would vanish silently, so the missing subscription is logged
    // instead.
    if (onKeyWanted.listenerCount() == 0) {
        silk::log::error(gameObject().path(), ": RewardedChest: its _chestsScreen does not list it in _chests; the chest stays shut");
        return;
    }
    // A second tap before the lid opens would spend a second key on the same chest.
    if (isInvoking("ClaimReward")) return;
    // Passes this chest along, so one handler can serve several chests and knows which to fill.
    onKeyWanted.invoke(*this);
}

void RewardedChest::StartOpening() {
    // GetReward recognises a pending lid by this same name, so the two strings must change
    // together. Both delays count from this call: the lid is due at 0.2 seconds and the close
    // button at 1.5, which is 1.3 seconds after the lid.
    invokeLater("ClaimReward", kClaimDelay);
    invokeLater("SetBtnEnabeld", kCloseButtonDelay);
}

void RewardedChest::SetupCoins(int count) {
    _coinsCount = count;
    rewardType = RewardInChestType::Coins;
    if (silk::ui::Text* text = _rewardText.get()) text->setText(std::to_string(count));
    show(_coinImage, true);
    show(_skinImage, false);
    show(_rewardText, true);
}

void RewardedChest::ownSkin(const Skin& skin) {
    if (float* slot = skin_slots::progress(skin.numberInSaveData, gameObject())) *slot = skin_slots::kOwned;
}

void RewardedChest::SetupSkin(const Skin& skin, GlobalConfig* global) {
    // Owned, worn and saved at the tap, so leaving before the lid opens cannot lose it.
    ownSkin(skin);
    // The selection is stored by numberInCollection, whereas ownSkin finds its slot by
    // numberInSaveData. Both are written before Save, so they go into the same save.
    SaveData::globalLastSkinNumber = skin.numberInCollection;
    if (global) global->ChangeMaterial(SaveData::globalLastSkinNumber);
    SaveSystem::Save();

    rewardType = RewardInChestType::Skin;
    // Kept for OpenLid, which runs later and receives no skin of its own.
    _skin = skin;
    if (silk::ui::Image* picture = _skinImage.get()) picture->setSprite(skin.skinSprite);
    show(_coinImage, false);
    show(_rewardText, false);
    show(_skinImage, true);
}

// Restores only the button and the pictures. rewardType, _coinsCount and _skin keep their old
// values until the next SetupCoins or SetupSkin.
void RewardedChest::ResetState() {
    if (silk::ui::Button* button = _button.get()) button->setInteractable(true);
    show(_chestImage, true);
    if (silk::GameObject* reward = _reward.get()) reward->setActive(false);
}

void RewardedChest::OpenLid() {
    show(_chestImage, false);
    if (silk::GameObject* reward = _reward.get()) reward->setActive(true);
    // The type is checked first because SetupCoins does not clear _skin: a chest refilled with
    // coins may still hold the skin from an earlier filling.
    if (rewardType == RewardInChestType::Skin)
        if (const std::optional<Skin>& skin = GetSkin()) ownSkin(*skin);
}

void RewardedChest::ClaimReward() { onLidDue.invoke(*this); }

void RewardedChest::SetBtnEnabeld() { onOpeningOver.invoke(); }
