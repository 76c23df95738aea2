#pragma once
// Lets a rewarded-advertisement button say whether a video is ready: while none is, the button wears
// its RewardedButton's disabled picture and a hint shows beside it ("广告加载中…"); once one is, the
// enabled picture comes back and the hint goes. The button stays tappable either way, so a tap without
// a video still reaches the screen's failure handling (and its tip).
//
// It asks the ad manager a few times a second while its object is active, never per frame.

#include "engine/core/describe.h"

class RewardedButton;

class AdReadyIndicator : public silk::Component {
public:
    silk::Ref<RewardedButton> _rewardedButton;
    silk::Ref<silk::GameObject> _notReadyHint;
    float checkInterval = 0.5f;

    static void describe(silk::Describe<AdReadyIndicator>& d);

    void onEnable() override;

    // Looks at the ad manager now and shows what it says.
    void Refresh();
    bool ready() const { return ready_; }

private:
    silk::Sequence watch();
    bool ready_ = true;
    bool shown_ = false;  // the look was set at least once
};
