#pragma once
// The middle of the hero's body, where armed enemies aim their bullets.

#include "engine/core/describe.h"

class WebShootingCharacterCenter : public silk::Component {};
