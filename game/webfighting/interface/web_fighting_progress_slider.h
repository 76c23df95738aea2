#pragma once
// The level's progress bar: one step per point, filled over 1.8 seconds each time the hero leaves a
// point and once more when the last one is cleared, so it is full when the level is won.

#include "engine/core/describe.h"

namespace silk::ui {
class Slider;
}

class WebFightingProgressSlider : public silk::Component {
public:
    silk::Ref<silk::ui::Slider> slider;

    static constexpr float kStepSeconds = 1.8f;

    static void describe(silk::Describe<WebFightingProgressSlider>& d);

    void onCreate() override;

    void AddProgress();
};
