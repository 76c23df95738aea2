#pragma once
// Marks the colliders that collect keys: a key pickup counts only a collider whose own object carries
// this.

#include "engine/core/describe.h"

class ColliderForKey : public silk::Component {};
