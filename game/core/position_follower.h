#pragma once
// Trails another object's position with a fixed offset, easing towards it (cameras, shadows, decor).

#include "engine/core/describe.h"

class PositionFollower : public silk::Component {
public:
    silk::Ref<silk::GameObject> _character;
    float _lerpSpeed = 0.0f;  // fraction of the gap closed per second
    silk::Vector3 _offset{};

    static void describe(silk::Describe<PositionFollower>& d);

    void onStart() override;
    void onFrame() override;

private:
    bool ready_ = false;
};
