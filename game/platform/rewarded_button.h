#pragma once
// A button that shows a rewarded video and then fires one of two events, which the scene connects to
// the screen's reward or to its failure handling. It holds no reward logic of its own.
//
// Scene use: the UI button's click → "ShowRewardedAd"; rewardReceivedEvent → the screen's reward
// operation; rewardFailedEvent → whatever the screen does when there is no reward.

#include <string>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class RewardedButton : public silk::Component {
public:
    // The button and its picture.
    silk::Ref<silk::ui::Button> button;
    silk::Ref<silk::ui::Image> buttonImage;
    // Sprite paths for the disabled and enabled look.
    std::string disableButtonSprite;
    std::string enabledButtonSprite;

    silk::Event<> rewardReceivedEvent;
    silk::Event<> rewardFailedEvent;

    static void describe(silk::Describe<RewardedButton>& d);

    void onEnable() override;

    void ShowRewardedAd();
    void RewardedAdCallBack(bool success);
    void RewardedAdDoneCallback();
    void RewardedAdFailCallback();
    void Refresh();
};
