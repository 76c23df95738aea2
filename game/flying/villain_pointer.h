#pragma once
// A screen element that sits wherever the villain's head shows on the main camera, so the player can
// pick him out ahead in the street.

#include "engine/core/describe.h"

namespace silk {
class CameraComponent;
}

class VillainPointer : public silk::Component {
public:
    silk::Ref<silk::GameObject> _villainHead;

    static void describe(silk::Describe<VillainPointer>& d);

    void onCreate() override;
    void onFrame() override;

private:
    silk::Ref<silk::CameraComponent> camera_;
};
