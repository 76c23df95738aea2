#pragma once
// Small scene utilities bound to controls or animation events.

#include "engine/core/describe.h"

class Helper : public silk::Component {
public:
    static void describe(silk::Describe<Helper>& d);

    // Turns shadow casting off on every mesh renderer in the loaded scenes (a rig's parts among them),
    // active or not. Nothing turns it back on.
    void RemoveShadows();
};
