/*
 * Drives the lose screen through two flags: isGameStart in GlobalConfig, cleared when the screen
 * opens and set again by Retry, and _noThanksStop, which tells a waiting sequence not to show the
 * no-thanks button after all. The timed opening and the immediate call both go through the same
 * sequence, with a delay of 2 seconds or none.
 */
#include "game/screens/lose_screen.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/level_retry.h"

SILK_COMPONENT(LoseScreen);

void LoseScreen::describe(silk::Describe<LoseScreen>& d) {
    d.field("_noThanksButton", &LoseScreen::_noThanksButton);
    d.field("_noThanksStop", &LoseScreen::_noThanksStop);
    d.field("_global", &LoseScreen::_global);
    d.op("Retry", &LoseScreen::Retry);
    // The cast picks the overload without arguments, as the name alone would be ambiguous.
    d.op("ShowNoThanksButton", static_cast<void (LoseScreen::*)()>(&LoseScreen::ShowNoThanksButton));
    d.op("DisableNoThanksButton", &LoseScreen::DisableNoThanksButton);
    d.op("FailedRestartUmeng", &LoseScreen::FailedRestartUmeng);
    d.op("FailedBackUmeng", &LoseScreen::FailedBackUmeng);
}

namespace {

void logEvent(std::string_view name) { VemroAnalysis::Send("LoseScreen", name); }

}  // namespace

void LoseScreen::onEnable() {
    _global = world().findObjectOfType<GlobalConfig>();
    if (GlobalConfig* global = _global.get()) global->isGameStart = false;
    else silk::log::error(gameObject().path(), ": LoseScreen finds no GlobalConfig in the scene");
    // The button may still be on from an earlier opening, so it is hidden before the delay starts.
    if (silk::GameObject* button = _noThanksButton.get()) button->setActive(false);
    // Every opening starts the delay afresh.
    startSequence(ShowNoThanksButton(kNoThanksDelay), "ShowNoThanksButton");
}

void LoseScreen::Retry() {
    LevelRetry* target = LevelRetry::findFirst(world());
    // Set before the target runs, so the level already counts as started when the hero is resumed,
    // and set even when no target is found.
    if (GlobalConfig* global = _global.get()) global->isGameStart = true;
    if (target) target->Retry();
    else silk::log::warning(gameObject().path(), ": LoseScreen.Retry finds nothing in the scene to resume the level");
}

void LoseScreen::ShowNoThanksButton() { startSequence(ShowNoThanksButton(0), "ShowNoThanksButton"); }

silk::Sequence LoseScreen::ShowNoThanksButton(float timer) {
    // Cleared on each run, so a stop from an earlier opening can't keep the button hidden this
    // time.
    _noThanksStop = false;
    if (timer > 0) co_await silk::Seconds(timer);
    // Checked after the wait, because DisableNoThanksButton may have run meanwhile and the button
    // would otherwise reappear.
    if (_noThanksStop) co_return;
    if (silk::GameObject* button = _noThanksButton.get()) button->setActive(true);
}

void LoseScreen::DisableNoThanksButton() {
    _noThanksStop = true;
    if (silk::GameObject* button = _noThanksButton.get()) button->setActive(false);
}

void LoseScreen::FailedRestartUmeng() { logEvent(AnalyticsCatalogue::failed_restart); }

void LoseScreen::FailedBackUmeng() { logEvent(AnalyticsCatalogue::failed_back); }
