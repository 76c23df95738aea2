#pragma once
// Keeps its object's world rotation as it was before the first frame while its parent turns.

#include "engine/core/describe.h"

class StartRotationSetter : public silk::Component {
public:
    silk::Quaternion _startRotation;

    static void describe(silk::Describe<StartRotationSetter>& d);

    void onStart() override;
    // Late, after the tweens turned the parent this frame, so the object never shows a turned frame.
    void onLateFrame() override;
};
