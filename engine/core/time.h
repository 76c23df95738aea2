#pragma once
// The clock of the current world. Frame time is scaled by the time scale and clamped, physics runs at a
// fixed step from an accumulator of scaled time.

#include <cstdint>

namespace silk {

struct Clock {
    float deltaTime = 0;              // this frame, scaled and clamped
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;
    double time = 0;                  // game time since start (scaled)
    double unscaledTime = 0;
    double fixedTime = 0;
    uint64_t frameCount = 0;
    double accumulator = 0;
    bool inFixedStep = false;
};

// Static access for game code, reading the current world's clock.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static uint64_t frameCount();
    static void setTimeScale(float scale);
    static void setFixedDeltaTime(float step);
};

}  // namespace silk
