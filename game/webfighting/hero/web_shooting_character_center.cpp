/*
 * Registers an empty marker component; it adds no behaviour or state.
 */
#include "game/webfighting/hero/web_shooting_character_center.h"

SILK_COMPONENT(WebShootingCharacterCenter);
