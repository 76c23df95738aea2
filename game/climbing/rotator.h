#pragma once
// Spins its object about its own axes at a steady rate: rotor blades, beacons.

#include "engine/core/describe.h"

class Rotator : public silk::Component {
public:
    silk::Vector3 _rotationVector{};  // degrees per second per unit of speed
    float _rotationSpeed = 0;

    static void describe(silk::Describe<Rotator>& d);

    void onFrame() override;
};
