#pragma once
// Marks the villain's head for the on-screen pointer.

#include "engine/core/describe.h"

class VillainHead : public silk::Component {
public:
    static void describe(silk::Describe<VillainHead>&) {}
};
