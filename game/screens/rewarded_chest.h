#pragma once
// One of the nine chests of the chests screen. A tap spends a key: the screen decides what the chest
// holds (coins by the order of opening, a skin for the ninth), and 0.2 seconds later the lid opens on
// it, the coins fly to the counter and the key is gone. A skin is owned, selected and saved at the
// tap already, before the chest shows it.
//
// An opened chest keeps its button; the button sits on the closed-chest picture, which the opening
// hides, so an opened chest cannot be tapped again.
//
// Scene use: the closed chest's button → GetReward.

#include <optional>

#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/skin.h"
#include "game/screens/reward_in_chest_type.h"

class ChestsScreen;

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

    // From the tap to the opened lid, and to the close button coming back.
    static constexpr float kClaimDelay = 0.2f;
    static constexpr float kCloseButtonDelay = 1.5f;

    static void describe(silk::Describe<RewardedChest>& d);

    void GetReward();
    void SetupCoins(int count);
    void SetupSkin(const Skin& skin);
    void ResetState();

    // Run as delayed calls by name.
    void ClaimReward();
    void SetBtnEnabeld();

private:
    int GetCoins() const { return _coinsCount; }
    const std::optional<Skin>& GetSkin() const { return _skin; }
    void ownSkin(const Skin& skin);
};
