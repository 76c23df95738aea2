/*
 * Turns a click into a request for a rewarded video and ends in rewardReceivedEvent or
 * rewardFailedEvent. A missing manager or no ready video fails within ShowRewardedAd; otherwise
 * the manager's answer goes to RewardedAdCallBack, which picks the branch. Only the success branch
 * reports to analytics.
 */
#include "game/platform/rewarded_button.h"

#include "engine/core/log.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_ad_manager.h"
#include "game/platform/vemro_analysis.h"

SILK_COMPONENT(RewardedButton);

void RewardedButton::describe(silk::Describe<RewardedButton>& d) {
    d.field("button", &RewardedButton::button);
    d.field("buttonImage", &RewardedButton::buttonImage);
    d.field("disableButtonSprite", &RewardedButton::disableButtonSprite);
    d.field("enabledButtonSprite", &RewardedButton::enabledButtonSprite);
    d.field("rewardReceivedEvent", &RewardedButton::rewardReceivedEvent);
    d.field("rewardFailedEvent", &RewardedButton::rewardFailedEvent);
    d.op("ShowRewardedAd", &RewardedButton::ShowRewardedAd);
    d.op("RewardedAdCallBack", &RewardedButton::RewardedAdCallBack);
    d.op("RewardedAdDoneCallback", &RewardedButton::RewardedAdDoneCallback);
    d.op("RewardedAdFailCallback", &RewardedButton::RewardedAdFailCallback);
    d.op("Refresh", &RewardedButton::Refresh);
}

void RewardedButton::onEnable() { Refresh(); }

void RewardedButton::ShowRewardedAd() {
    VemroAdManager* ads = VemroAdManager::Instance.get();
    if (!ads) {
        silk::log::error("RewardedButton ", gameObject().path(), ": no VemroAdManager; the reward fails");
        rewardFailedEvent.invoke();
        return;
    }
    // Failing here, before any request is made, gives the screen its answer within the click.
    if (!ads->HasRewardVideo()) {
        rewardFailedEvent.invoke();
        return;
    }
    // The answer may come after this button's scene is gone; then there is nobody left to reward.
    ads->ShowRewardVideo([self = silk::Ref<RewardedButton>(this)](bool success) {
        if (RewardedButton* b = self.get()) b->RewardedAdCallBack(success);
    });
}

void RewardedButton::RewardedAdCallBack(bool success) {
    if (success) RewardedAdDoneCallback();
    else rewardFailedEvent.invoke();
}

// Tests nothing itself: the caller has decided that the reward is due. RewardedAdCallBack comes
// here only on success.
void RewardedButton::RewardedAdDoneCallback() {
    VemroAnalysis::Send("RewardedButton", AnalyticsCatalogue::rewardAd);
    // Fired after the report, since a listener may close this screen.
    rewardReceivedEvent.invoke();
}

void RewardedButton::RewardedAdFailCallback() { rewardFailedEvent.invoke(); }

// Runs at every enable, so a sequence left on this component does not carry over into the next
// showing.
void RewardedButton::Refresh() { stopAllSequences(); }
