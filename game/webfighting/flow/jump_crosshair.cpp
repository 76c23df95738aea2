/*
 * Declares a marker component that adds no fields or behaviour of its own.
 */
#include "game/webfighting/flow/jump_crosshair.h"

SILK_COMPONENT(JumpCrosshair);
