#pragma once
// The coin reward screen after a won level. Two ways out: the plain claim (the no-thanks button,
// which appears 2 seconds after the screen first shows) and the claim behind a rewarded advertisement,
// which pays what the multiplier pointer shows at that moment. Either claim hides both buttons, flies
// the coins to the counter (they are credited when they land) and gives way to the skin progress
// screen 1.5 seconds later.
//
// Scene use: the no-thanks button → ClaimCoinsX1 and GetNormalCoinsUmeng; the advertisement button's
// press → Pointer.Stop and RewardedButton.ShowRewardedAd, its reward event → ClaimCoinsX3 and
// GetDoubleCoinsUmeng, its failure event → Pointer.Begin, ShowNoThanksButton and ShowTipsScreen (so
// a failed advertisement leaves the plain claim reachable). ClaimCoins300 is the fixed-reward variant
// for an advertisement; it tells the skin progress screen that one was watched on this win.

#include "engine/core/describe.h"
#include "engine/ui/text.h"

class CoinsMover;
class GlobalConfig;
class Pointer;

class WinScreenCoins : public silk::Component {
public:
    silk::Ref<silk::GameObject> _noThanksButton;
    silk::Ref<silk::GameObject> _rewardedButton;
    silk::Ref<CoinsMover> _coinsMover;
    silk::Ref<silk::ui::Text> _coinsCount;
    silk::Ref<Pointer> _pointer;
    silk::Ref<silk::GameObject> _skinScreen;
    silk::Ref<silk::GameObject> _tipsScreen;
    bool _noThanksStop = false;
    silk::Ref<GlobalConfig> _global;

    static constexpr int kPlainCoins = 100;
    static constexpr int kFixedAdCoins = 300;
    static constexpr float kNoThanksDelay = 2.0f;
    static constexpr float kSkinScreenDelay = 1.5f;

    static void describe(silk::Describe<WinScreenCoins>& d);

    void onEnable() override;
    void onStart() override;

    void ClaimCoinsX1();
    void ClaimCoinsX3();
    void ClaimCoins300();
    void ShowNoThanksButton();
    void DisableNoThanksButton();
    void GetDoubleCoinsUmeng();
    void GetNormalCoinsUmeng();
    void ShowTipsScreen();

private:
    silk::Sequence ShowNoThanksButton(float timer);
    silk::Sequence GetCoins(int coinsCount);
    void OpenSkinScreen();
};
