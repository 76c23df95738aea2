#pragma once
// The thirteen looks of the hero: suits on the default model, and the two other models.

#include <cstdint>

#include "engine/core/codec.h"

enum class SpiderSkinType : std::int32_t {
    Default = 0,
    ArmorMK2 = 1,
    Negativ = 2,
    Noir = 3,
    Punk = 4,
    Scarlet = 5,
    Shupals = 6,
    Undies = 7,
    WrestlerSuit = 8,
    SpiderPig = 9,
    HuggyWuggy = 10,
    DefaultRedBlack = 11,
    DefaultYellowBlue = 12,
};

SILK_ENUM(SpiderSkinType, "Default", "ArmorMK2", "Negativ", "Noir", "Punk", "Scarlet", "Shupals", "Undies",
          "WrestlerSuit", "SpiderPig", "HuggyWuggy", "DefaultRedBlack", "DefaultYellowBlue");
