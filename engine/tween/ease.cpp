/*
 * Turns linear progress into eased progress and maps each curve to its text name and back. Input
 * outside [0, 1] is pinned to the ends before a curve is chosen, so the formulas only handle the
 * inside of the range. Both name lookups scan one table, which keeps the two directions in
 * agreement.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace silk {

namespace {

// Four parabolas of equal steepness, each shifted to its own centre and lifted so that neighbours
// meet at 1. At t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second starts there with
// 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

struct Named {
    Ease ease;
    std::string_view name;
};
// A new curve needs a row here as well as a case in evaluate(); without the row its name reads "?"
// and cannot be looked up.
constexpr Named kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},     {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::OutBack, "OutBack"},     {Ease::OutBounce, "OutBounce"},
};

}  // namespace

float evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        case Ease::OutBack: {
            // The usual overshoot of about 10 %.
            constexpr float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutBounce: return outBounce(t);
    }
    // Reached only by a value outside the enumerators, which then runs as linear.
    return t;
}

std::string_view easeName(Ease ease) {
    for (const Named& n : kNames)
        if (n.ease == ease) return n.name;
    return "?";
}

// The match is exact, case included; on failure `out` keeps what the caller put there.
bool easeFromName(std::string_view name, Ease& out) {
    for (const Named& n : kNames)
        if (n.name == name) {
            out = n.ease;
            return true;
        }
    return false;
}

}  // namespace silk
