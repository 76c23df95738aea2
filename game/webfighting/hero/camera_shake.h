#pragma once
// A camera shake played by an animator; the scene binds ShakeCamera to whatever should shake it.

#include "engine/core/describe.h"

namespace silk {
class Animator;
}

class CameraShake : public silk::Component {
public:
    silk::Ref<silk::Animator> CamerShakeAnimator;

    static void describe(silk::Describe<CameraShake>& d);

    void ShakeCamera();
};
