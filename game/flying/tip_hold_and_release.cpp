/*
 * Removes the tip through the world's delayed destroy, so it stays up for kOffDelay after Off.
 */
#include "game/flying/tip_hold_and_release.h"

#include "engine/core/world.h"

SILK_COMPONENT(TipHoldAndRelease);

void TipHoldAndRelease::describe(silk::Describe<TipHoldAndRelease>& d) {
    d.op("Off", &TipHoldAndRelease::Off);
}

void TipHoldAndRelease::Off() { world().destroy(&gameObject(), kOffDelay); }
