#pragma once
// The drone group: the parent of a climbing level's drones. It keeps pace with the hero, quicker
// up and down than sideways, and swings round to face him; its depth off the wall never changes.

#include "engine/core/describe.h"

class ConfigClimbing;

class EnemiesContainerMovement : public silk::Component {
public:
    silk::Ref<silk::GameObject> _character;
    silk::Vector3 _offset{};
    silk::Ref<ConfigClimbing> _config;

    static void describe(silk::Describe<EnemiesContainerMovement>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};
