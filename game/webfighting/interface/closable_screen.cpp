/*
 * Deactivates its own object on Close, which describe() exposes by name.
 */
#include "game/webfighting/interface/closable_screen.h"

SILK_COMPONENT(ClosableScreen);

void ClosableScreen::describe(silk::Describe<ClosableScreen>& d) { d.op("Close", &ClosableScreen::Close); }

void ClosableScreen::Close() { gameObject().setActive(false); }
