#pragma once
// Easing curves: progress in [0, 1] in, eased progress out (0 at 0, 1 at 1; some overshoot between).

#include <string_view>

namespace silk {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,   // what a tween uses unless told otherwise
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutBounce,
};

float evaluate(Ease ease, float t);
// The curve's name as scene data and the log spell it ("OutQuad"); unknown names give false.
std::string_view easeName(Ease ease);
bool easeFromName(std::string_view name, Ease& out);

}  // namespace silk
