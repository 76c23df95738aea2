/*
 * Marker without behaviour; GamePoint finds it and hides its object.
 */
#include "game/webfighting/jump_crosshair.h"

SILK_COMPONENT(JumpCrosshair);
