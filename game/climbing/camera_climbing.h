#pragma once
// The climbing camera: keeps the distance to the hero it starts with, easing after him at
// cameraPositionLerpSpeed; it never turns, so the wall stays square on screen.

#include "engine/core/describe.h"

class ConfigClimbing;

class CameraClimbing : public silk::Component {
public:
    silk::Ref<silk::GameObject> _character;
    silk::Vector3 _offset{};
    silk::Ref<ConfigClimbing> _config;

    static void describe(silk::Describe<CameraClimbing>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};
