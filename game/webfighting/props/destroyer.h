#pragma once
// Removes its object _timer seconds after its first frame: effects and debris that clean up after
// themselves.

#include "engine/core/describe.h"

class Destroyer : public silk::Component {
public:
    float _timer = 0;

    static void describe(silk::Describe<Destroyer>& d);

    void onStart() override;
};
