/*
 * Registers a component without data or behaviour, usable as a marker.
 */
#include "game/webfighting/web_shooting_character_center.h"

SILK_COMPONENT(WebShootingCharacterCenter);
