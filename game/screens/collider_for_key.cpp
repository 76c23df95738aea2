/*
 * Registers the marker component, which has no data or behaviour of its own.
 */
#include "game/screens/collider_for_key.h"

SILK_COMPONENT(ColliderForKey);
