#pragma once
// A light that keeps its distance to the climbing hero, easing after him at lightPositionLerpSpeed, so
// the stretch of wall he is on stays lit whatever the height.

#include "engine/core/describe.h"

class ConfigClimbing;

class SpotLightClimbing : public silk::Component {
public:
    silk::Ref<silk::GameObject> _character;
    silk::Vector3 _offset{};
    silk::Ref<ConfigClimbing> _config;

    static void describe(silk::Describe<SpotLightClimbing>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};
