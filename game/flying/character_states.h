#pragma once
// What the flying hero is doing; scene files and dumps name the states.

#include <cstdint>

#include "engine/core/codec.h"

enum class CharacterStates : std::int32_t {
    Flying = 0,    // swinging on a web
    Falling = 1,   // in the air without a web
    Running = 2,   // on the ground
    Climbing = 3,  // on a wall
    Idle = 4,      // standing still: before the first touch and after the win
};

SILK_ENUM(CharacterStates, "Flying", "Falling", "Running", "Climbing", "Idle");
