/*
 * Activating the object starts its timed hide through onEnable, so Show mostly just switches it
 * on.
 */
#include "game/screens/tips_panel.h"

SILK_COMPONENT(TipsPanel);

void TipsPanel::describe(silk::Describe<TipsPanel>& d) {
    d.field("showSeconds", &TipsPanel::showSeconds);
    d.op("Show", &TipsPanel::Show);
    d.op("Hide", &TipsPanel::Hide);
}

void TipsPanel::onEnable() { startSequence(hideLater(), "hideLater"); }

void TipsPanel::Show() {
    // An object that is already active gets no new onEnable, so the timer is restarted by hand.
    if (gameObject().activeSelf()) {
        stopSequence("hideLater");
        startSequence(hideLater(), "hideLater");
        return;
    }
    gameObject().setActive(true);
}

void TipsPanel::Hide() { gameObject().setActive(false); }

silk::Sequence TipsPanel::hideLater() {
    co_await silk::Seconds(showSeconds);
    Hide();
}
