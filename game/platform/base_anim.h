#pragma once
// The common part of the small UI effects: a curve over time, whether the effect starts by itself
// when its object comes on, and whether it has been asked to play.

#include "engine/core/curve.h"
#include "engine/core/describe.h"

class BaseAnim : public silk::Component {
public:
    // Value over seconds since the effect started.
    silk::Curve Curve = silk::Curve::linear(0, 0, 1, 1);
    bool PlayOnAwake = false;
    bool mIsPlaying = false;

    static void describe(silk::Describe<BaseAnim>& d);

    virtual void Play() { mIsPlaying = true; }
    virtual void Stop() { mIsPlaying = false; }
};
