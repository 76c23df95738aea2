#pragma once
// One of the nine chests of the chests screen. A tap spends a key: the screen decides what the chest
// holds (coins by the order of opening, a skin for the ninth), and 0.2 seconds later the lid opens on
// it, the coins fly to the counter and the key is gone. A skin is owned, selected and saved at the
// tap already, before the chest shows it.
//
// The chest knows nothing of the screen but its reference (_chestsScreen): the keys, the count of
// opened chests and the close button are the screen's, so the chest tells it what happens through its
// events, and the screen, which subscribes to the chests that name it, calls back what the chest does
// itself (SetupCoins or SetupSkin, StartOpening, OpenLid).
//
// An opened chest keeps its button; the button sits on the closed-chest picture, which the opening
// hides, so an opened chest cannot be tapped again.
//
// Scene use: the closed chest's button → GetReward.

#include <optional>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/skin.h"
#include "game/screens/reward_in_chest_type.h"

class ChestsScreen;
class GlobalConfig;

class RewardedChest : public silk::Component {
public:
    RewardInChestType rewardType = RewardInChestType::Coins;
    silk::Ref<ChestsScreen> _chestsScreen;
    silk::Ref<silk::ui::Image> _chestImage;
    silk::Ref<silk::ui::Image> _coinImage;
    silk::Ref<silk::ui::Image> _skinImage;
    silk::Ref<silk::ui::Text> _rewardText;
    silk::Ref<silk::ui::Button> _button;
    silk::Ref<silk::GameObject> _reward;
    int _coinsCount = 0;
    // Run time only.
    std::optional<Skin> _skin;

    // Code-only events, for the screen. A tap that may spend a key (the screen answers with a key, a
    // filled chest and StartOpening, or with nothing when the keys are out).
    silk::Event<RewardedChest&> onKeyWanted;
    // The lid is due: the screen opens it (OpenLid) when a key still stands, pays the coins and spends
    // the key.
    silk::Event<RewardedChest&> onLidDue;
    // The opening is over: the screen's close button may come back.
    silk::Event<> onOpeningOver;

    // From the tap to the opened lid, and to the close button coming back.
    static constexpr float kClaimDelay = 0.2f;
    static constexpr float kCloseButtonDelay = 1.5f;

    static void describe(silk::Describe<RewardedChest>& d);

    void GetReward();
    void SetupCoins(int count);
    // Owns, wears (through `global`, the catalogue that dresses the hero; may be null) and saves it.
    void SetupSkin(const Skin& skin, GlobalConfig* global);
    void ResetState();
    // After the screen spent a key on the tap: the lid and the close button, by delayed calls.
    void StartOpening();
    // The closed chest goes and the reward shows; a skin is owned (again, should the save have lost it).
    void OpenLid();

    // Run as delayed calls by name.
    void ClaimReward();
    void SetBtnEnabeld();

    int GetCoins() const { return _coinsCount; }

private:
    const std::optional<Skin>& GetSkin() const { return _skin; }
    void ownSkin(const Skin& skin);
};
