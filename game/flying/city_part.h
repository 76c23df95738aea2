#pragma once
// One block of the recycled street: when the hero enters it, the block behind him moves to the front.
// Its trigger (on the same object) spans the whole block.

#include "engine/core/describe.h"

class CityMovement;

class CityPart : public silk::Component {
public:
    silk::Ref<CityMovement> _cityMovement;

    static void describe(silk::Describe<CityPart>& d);

    void onCreate() override;
    void onTriggerEnter(silk::Collider& other) override;
};
