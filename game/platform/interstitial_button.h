#pragma once
// A button that shows an interstitial and then fires receivedOrFailedEvent, whether one was shown or
// none was ready, so the screen behind it always goes on.
//
// Scene use: the UI button's click → "ShowInterstitialAd"; receivedOrFailedEvent → what comes next.

#include "engine/core/describe.h"
#include "engine/core/event.h"

class InterstitialButton : public silk::Component {
public:
    silk::Event<> receivedOrFailedEvent;

    static void describe(silk::Describe<InterstitialButton>& d);

    void onEnable() override;

    void ShowInterstitialAd();
    void InterstitialAdCallback();
    void InterstitialAdFailed();
    void Refresh();
};
