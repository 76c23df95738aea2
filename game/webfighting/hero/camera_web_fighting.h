#pragma once
// The level camera: keeps the place behind the hero it had at the start, closing up on it at
// cameraPositionLerpSpeed; it never turns.

#include "engine/core/describe.h"

class ConfigWebFighting;

class CameraWebFighting : public silk::Component {
public:
    silk::Ref<silk::GameObject> _character;
    silk::Vector3 _offset{};
    silk::Ref<ConfigWebFighting> _config;

    static void describe(silk::Describe<CameraWebFighting>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    bool ready_ = false;
};
