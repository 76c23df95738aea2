/*
 * Asks VemroAdManager for an interstitial and fires receivedOrFailedEvent once that is over.
 * Without a manager or a ready ad the event fires inside ShowInterstitialAd itself; otherwise it
 * waits for the manager's callback, which leads to InterstitialAdCallback. Only that last path
 * reports to analytics.
 */
#include "game/platform/interstitial_button.h"

#include "engine/core/log.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_ad_manager.h"
#include "game/platform/vemro_analysis.h"

SILK_COMPONENT(InterstitialButton);

void InterstitialButton::describe(silk::Describe<InterstitialButton>& d) {
    d.field("receivedOrFailedEvent", &InterstitialButton::receivedOrFailedEvent);
    d.op("ShowInterstitialAd", &InterstitialButton::ShowInterstitialAd);
    d.op("InterstitialAdCallback", &InterstitialButton::InterstitialAdCallback);
    d.op("InterstitialAdFailed", &InterstitialButton::InterstitialAdFailed);
    d.op("Refresh", &InterstitialButton::Refresh);
}

void InterstitialButton::onEnable() { Refresh(); }

void InterstitialButton::ShowInterstitialAd() {
    VemroAdManager* ads = VemroAdManager::Instance.get();
    if (!ads) {
        silk::log::error("InterstitialButton ", gameObject().path(), ": no VemroAdManager; going on without");
        receivedOrFailedEvent.invoke();
        return;
    }
    if (!ads->HasInterstitial()) {
        receivedOrFailedEvent.invoke();
        return;
    }
    ads->ShowInterstitial([self = silk::Ref<InterstitialButton>(this)] {
        // The reference is empty once the button is destroyed; then neither the report nor the
        // event happens.
        if (InterstitialButton* b = self.get()) b->InterstitialAdCallback();
    });
}

void InterstitialButton::InterstitialAdCallback() {
    // Sent before the event, whose listeners may move the game on to another screen.
    VemroAnalysis::Send("InterstitialButton", AnalyticsCatalogue::interstitialAd);
    receivedOrFailedEvent.invoke();
}

void InterstitialButton::InterstitialAdFailed() { receivedOrFailedEvent.invoke(); }

void InterstitialButton::Refresh() { stopAllSequences(); }
