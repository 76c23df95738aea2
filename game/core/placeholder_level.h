#pragma once
// Marks the stand-in level that fills the level list until the level kinds have levels of their own:
// there is nothing to play in it, and the built-in player knows it by this component.

#include "engine/core/describe.h"

class PlaceholderLevel : public silk::Component {};
