/*
 * Counts taps and, at kTapsToOpen, starts again from zero and asks the debug screen to show its
 * menu.
 */
#include "game/debug/debug_menu_button.h"

#include "engine/core/log.h"
#include "game/debug/debug_screen.h"

SILK_COMPONENT(DebugMenuButton);

void DebugMenuButton::describe(silk::Describe<DebugMenuButton>& d) {
    d.field("_debugScreen", &DebugMenuButton::_debugScreen);
    d.field("_tapsCount", &DebugMenuButton::_tapsCount);
    d.op("Tap", &DebugMenuButton::Tap);
}

void DebugMenuButton::Tap() {
    // With kTapsToOpen at 2, the first tap makes 1 and returns; the second makes 2 and goes on.
    if (++_tapsCount < kTapsToOpen) return;
    _tapsCount = 0;
    if (DebugScreen* screen = _debugScreen.get()) screen->ShowDebugMenu();
    else silk::log::error(gameObject().path(), ": DebugMenuButton._debugScreen is not set; no debug screen to open");
}
