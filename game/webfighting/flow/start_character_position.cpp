/*
 * Declares a marker component that adds no fields or behaviour of its own.
 */
#include "game/webfighting/flow/start_character_position.h"

SILK_COMPONENT(StartCharacterPosition);
