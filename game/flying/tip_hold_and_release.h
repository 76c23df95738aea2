#pragma once
// The "hold and release" tip over the start of a flying level; the scene takes it away.

#include "engine/core/describe.h"

class TipHoldAndRelease : public silk::Component {
public:
    static constexpr float kOffDelay = 2;

    static void describe(silk::Describe<TipHoldAndRelease>& d);

    // Removes the tip's object two seconds later.
    void Off();
};
