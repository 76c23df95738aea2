#pragma once
// The camera of a flying level: it keeps the place behind the hero it starts at, closing up on it
// smoothly (it never turns), and widens its field of view as he speeds up along the street.

#include "engine/core/describe.h"

namespace silk {
class CameraComponent;
class Rigidbody;
}  // namespace silk

class ConfigFlying;

class CameraFlying : public silk::Component {
public:
    silk::Ref<silk::Rigidbody> _characterRigidbody;
    float _cameraStartFov = 0;
    float _characterMaxForwardSpeed = 0;
    silk::Ref<silk::CameraComponent> _camera;
    silk::Ref<ConfigFlying> _config;
    silk::Vector3 _offset;

    static void describe(silk::Describe<CameraFlying>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};
