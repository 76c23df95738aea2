#pragma once
// The chase's progress bar: how far the tracked object (usually the villain) has come from the start
// marker towards the finish marker, measured along one world axis.

#include <cstdint>

#include "engine/core/describe.h"

enum class DirectionType : std::int32_t { X = 0, Y = 1, Z = 2 };
SILK_ENUM(DirectionType, "X", "Y", "Z");

namespace silk::ui {
class Slider;
}

class ProgressSlider : public silk::Component {
public:
    bool _findVillainAtStart = false;
    silk::Ref<silk::ui::Slider> _slider;
    silk::Ref<silk::GameObject> _start;
    silk::Ref<silk::GameObject> _finish;
    silk::Ref<silk::GameObject> _progressTarget;
    DirectionType _direction = DirectionType::X;
    float _startDistanceToFinish = 0;

    static void describe(silk::Describe<ProgressSlider>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    float along(const silk::GameObject& object) const;
};
