#pragma once
// What a chest of the chests screen gives.

#include <cstdint>

#include "engine/core/codec.h"

enum class RewardInChestType : std::int32_t {
    Coins = 0,
    Skin = 1,
};

SILK_ENUM(RewardInChestType, "Coins", "Skin");
