/*
 * Registers the marker component, which holds no data or behaviour.
 */
#include "game/flying/villain_head.h"

SILK_COMPONENT(VillainHead);
