#include "game/core/placeholder_level.h"

SILK_COMPONENT(PlaceholderLevel);
