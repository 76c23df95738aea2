#pragma once
// Vector comparisons for tests: each component within a tolerance, reported one by one.

#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace silk::test {

inline void expectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace silk::test
