/*
 * Polls the ad manager for a rewarded video and changes the button's picture and the hint only
 * when the answer changes. Enabling applies the current answer at once and then starts the polling
 * loop, which ends when the component is no longer active.
 */
#include "game/screens/ad_ready_indicator.h"

#include "engine/ui/image.h"
#include "game/platform/rewarded_button.h"
#include "game/platform/vemro_ad_manager.h"

SILK_COMPONENT(AdReadyIndicator);

void AdReadyIndicator::describe(silk::Describe<AdReadyIndicator>& d) {
    d.field("_rewardedButton", &AdReadyIndicator::_rewardedButton);
    d.field("_notReadyHint", &AdReadyIndicator::_notReadyHint);
    d.field("checkInterval", &AdReadyIndicator::checkInterval);
    d.op("Refresh", &AdReadyIndicator::Refresh);
}

void AdReadyIndicator::onEnable() {
    // Forces the next Refresh to set the look. ready_ starts as true, so a first answer of true
    // would otherwise count as no change and leave whatever the scene shows.
    shown_ = false;
    Refresh();
    // Ends a loop left from an earlier enable, so that two never poll side by side.
    stopSequence("watch");
    startSequence(watch(), "watch");
}

void AdReadyIndicator::Refresh() {
    VemroAdManager* ads = VemroAdManager::Instance.get();
    // No ad manager counts as no video ready.
    const bool now = ads && ads->HasRewardVideo();
    if (shown_ && now == ready_) return;
    shown_ = true;
    ready_ = now;
    if (silk::GameObject* hint = _notReadyHint.get()) hint->setActive(!ready_);
    RewardedButton* button = _rewardedButton.get();
    silk::ui::Image* picture = button ? button->buttonImage.get() : nullptr;
    if (!picture) return;
    const std::string& sprite = ready_ ? button->enabledButtonSprite : button->disableButtonSprite;
    // A button with no sprite named for this state keeps its current picture.
    if (!sprite.empty()) picture->setSprite(sprite);
}

silk::Sequence AdReadyIndicator::watch() {
    while (isActiveAndEnabled()) {
        // Waits first because onEnable has just refreshed. The interval is read on every turn, so
        // a changed checkInterval applies from the next wait.
        co_await silk::Seconds(checkInterval);
        Refresh();
    }
}
