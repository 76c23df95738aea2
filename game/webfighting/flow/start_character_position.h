#pragma once
// Where the hero lands when he arrives at a point: only its object's position matters.

#include "engine/core/describe.h"

class StartCharacterPosition : public silk::Component {};
