#pragma once
// The six webs the hero can shoot: the plain web and the five elements. The values are fixed because
// levels, saves and the selector index by them.

#include <cstdint>

#include "engine/core/codec.h"

enum class WebElementType : std::int32_t {
    Default = 0,
    Lightning = 1,
    Fire = 2,
    Frost = 3,
    BlackHole = 4,
    Water = 5,
};

SILK_ENUM(WebElementType, "Default", "Lightning", "Fire", "Frost", "BlackHole", "Water");
