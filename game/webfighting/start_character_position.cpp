/*
 * Marker without behaviour; GamePoint looks it up among its children.
 */
#include "game/webfighting/start_character_position.h"

SILK_COMPONENT(StartCharacterPosition);
