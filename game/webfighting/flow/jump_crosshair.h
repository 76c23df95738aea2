#pragma once
// The crosshair of a point, which the hero's web aims at when he leaves for that point. Hidden
// until the hero is about to jump there; only its object's position matters.

#include "engine/core/describe.h"

class JumpCrosshair : public silk::Component {};
