/*
 * Pays out the win screen's coins and then hands over to the skin screen. Each claim operation
 * picks an amount and starts GetCoins, which hides the buttons, passes the coins to the mover,
 * waits and calls OpenSkinScreen. The decline button has its own sequence: onStart begins the
 * wait, and _noThanksStop tells that sequence to leave the button hidden. onEnable finds the
 * GlobalConfig that ClaimCoins300 uses later.
 */
#include "game/screens/win_screen_coins.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/coins_mover.h"
#include "game/screens/pointer.h"

SILK_COMPONENT(WinScreenCoins);

void WinScreenCoins::describe(silk::Describe<WinScreenCoins>& d) {
    d.field("_noThanksButton", &WinScreenCoins::_noThanksButton);
    d.field("_rewardedButton", &WinScreenCoins::_rewardedButton);
    d.field("_coinsMover", &WinScreenCoins::_coinsMover);
    d.field("_coinsCount", &WinScreenCoins::_coinsCount);
    d.field("_pointer", &WinScreenCoins::_pointer);
    d.field("_skinScreen", &WinScreenCoins::_skinScreen);
    d.field("_tipsScreen", &WinScreenCoins::_tipsScreen);
    d.field("_noThanksStop", &WinScreenCoins::_noThanksStop);
    d.field("_global", &WinScreenCoins::_global);
    d.op("ClaimCoinsX1", &WinScreenCoins::ClaimCoinsX1);
    d.op("ClaimCoinsX3", &WinScreenCoins::ClaimCoinsX3);
    d.op("ClaimCoins300", &WinScreenCoins::ClaimCoins300);
    // The name is overloaded with a version that takes a timer; the cast picks the one without
    // arguments.
    d.op("ShowNoThanksButton", static_cast<void (WinScreenCoins::*)()>(&WinScreenCoins::ShowNoThanksButton));
    d.op("DisableNoThanksButton", &WinScreenCoins::DisableNoThanksButton);
    d.op("GetDoubleCoinsUmeng", &WinScreenCoins::GetDoubleCoinsUmeng);
    d.op("GetNormalCoinsUmeng", &WinScreenCoins::GetNormalCoinsUmeng);
    d.op("ShowTipsScreen", &WinScreenCoins::ShowTipsScreen);
}

namespace {

void setActive(const silk::Ref<silk::GameObject>& ref, bool on) {
    if (silk::GameObject* g = ref.get()) g->setActive(on);
}

void logEvent(std::string_view name) { VemroAnalysis::Send("WinScreenCoins", name); }

}  // namespace

void WinScreenCoins::onEnable() {
    setActive(_tipsScreen, false);
    // The level's touches stop while the screen is up.
    _global = world().findObjectOfType<GlobalConfig>();
    if (GlobalConfig* global = _global.get()) global->isGameStart = false;
    else silk::log::error(gameObject().path(), ": WinScreenCoins finds no GlobalConfig in the scene");
}

void WinScreenCoins::onStart() {
    setActive(_noThanksButton, false);
    startSequence(ShowNoThanksButton(kNoThanksDelay), "ShowNoThanksButton");
}

void WinScreenCoins::ClaimCoinsX1() { startSequence(GetCoins(kPlainCoins), "GetCoins"); }

void WinScreenCoins::ClaimCoinsX3() {
    Pointer* pointer = _pointer.get();
    if (!pointer) {
        silk::log::error(gameObject().path(), ": WinScreenCoins has no pointer; the plain reward is paid");
        ClaimCoinsX1();
        return;
    }
    // Read once, so the label and the payment agree even if the pointer's value changes
    // afterwards.
    const int coins = pointer->coins;
    if (silk::ui::Text* label = _coinsCount.get()) label->setText(std::to_string(coins));
    startSequence(GetCoins(coins), "GetCoins");
}

void WinScreenCoins::ClaimCoins300() {
    // Set before the sequence starts, so the flag is already up when the coins move. The other two
    // claims leave it alone.
    if (GlobalConfig* global = _global.get()) global->isWatcheRv = true;
    startSequence(GetCoins(kFixedAdCoins), "GetCoins");
}

// Also undoes an earlier DisableNoThanksButton, because the sequence clears _noThanksStop when it
// begins.
void WinScreenCoins::ShowNoThanksButton() { startSequence(ShowNoThanksButton(0), "ShowNoThanksButton"); }

void WinScreenCoins::DisableNoThanksButton() {
    // Hiding the button is not enough while the delay is still running: the sequence would show it
    // on waking. The flag makes it skip that step.
    _noThanksStop = true;
    setActive(_noThanksButton, false);
}

// The claim operations send no event themselves, so the scene has to bind this one or
// GetNormalCoinsUmeng beside them.
void WinScreenCoins::GetDoubleCoinsUmeng() { logEvent(AnalyticsCatalogue::get_double_coins); }

void WinScreenCoins::GetNormalCoinsUmeng() { logEvent(AnalyticsCatalogue::get_normal_coins); }

void WinScreenCoins::ShowTipsScreen() { setActive(_tipsScreen, true); }

silk::Sequence WinScreenCoins::ShowNoThanksButton(float timer) {
    _noThanksStop = false;
    // No wait at all for "at once", so the button is there in the same frame.
    if (timer > 0) co_await silk::Seconds(timer);
    // Tested after the wait, so a disable that came during it counts.
    if (!_noThanksStop) setActive(_noThanksButton, true);
}

silk::Sequence WinScreenCoins::GetCoins(int coinsCount) {
    // Both buttons go before anything else, so neither can be pressed a second time.
    setActive(_noThanksButton, false);
    setActive(_rewardedButton, false);
    if (CoinsMover* mover = _coinsMover.get()) mover->Move(coinsCount, nullptr);
    else silk::log::error(gameObject().path(), ": WinScreenCoins has no CoinsMover; ", coinsCount, " coin(s) lost");
    // Keeps this screen up while the coins fly; without the wait, OpenSkinScreen would switch it
    // off straight after the mover starts.
    co_await silk::Seconds(kSkinScreenDelay);
    OpenSkinScreen();
}

void WinScreenCoins::OpenSkinScreen() {
    setActive(_skinScreen, true);
    // Its own object goes last, after the next screen is up. Work that needs this component active
    // belongs above this line.
    gameObject().setActive(false);
}
