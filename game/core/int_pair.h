#pragma once
// Two integers read as a range, {"min": a, "max": b} in scene files.

#include "engine/core/describe.h"

struct IntPair {
    int min = 0;
    int max = 0;

    static void describe(silk::Describe<IntPair>& d) {
        d.field("min", &IntPair::min);
        d.field("max", &IntPair::max);
    }
    bool operator==(const IntPair&) const = default;
};
