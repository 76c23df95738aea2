#pragma once
// A screen or panel that its buttons close: Close() hides its object. The screen's own component does
// what closing means (the new-skill screen hands the taps back to the level when it is disabled).

#include "engine/core/describe.h"

class ClosableScreen : public silk::Component {
public:
    static void describe(silk::Describe<ClosableScreen>& d);

    void Close();
};
