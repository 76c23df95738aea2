#pragma once
// Drives chosen colour channels of the UI graphic on its object (an image or a label) with the curve:
// a fade-in, a blink. The curve is read on the fixed-step clock from the start of the effect, after
// DelayTime; before the delay is over the value written at the start (the curve at 0) holds.
//
// The frame step runs from the first frame on, started or not: an effect that is never started runs
// as if started when the game began. Stop() only clears the flag; the channels keep following the curve.

#include "engine/ui/graphic.h"
#include "game/platform/base_anim.h"

class ColorAnim : public BaseAnim {
public:
    float DelayTime = 0;
    bool DoR = false;
    bool DoG = false;
    bool DoB = false;
    bool DoA = false;
    float mStartTime = 0;

    static void describe(silk::Describe<ColorAnim>& d);

    void onCreate() override;
    void onEnable() override;
    void onFrame() override;
    void Play() override;

private:
    void startEffect();
    void write(float value);
    silk::Ref<silk::ui::Graphic> graphic_;
};
