#pragma once
// On each rocket: its collider stays off while it flies and is switched on when it arrives, for the
// tenth of a second the blast lasts, after which the rocket is gone. A rocket therefore hurts only
// where its target marker stood.

#include "engine/core/describe.h"

namespace silk {
class Collider;
}

class RocketClimbing : public silk::Component {
public:
    static constexpr float kBlastSeconds = 0.1f;

    silk::Ref<silk::Collider> _collider;

    static void describe(silk::Describe<RocketClimbing>& d);

    // Arms the rocket after `timer` seconds.
    void EnableCollider(float timer);

private:
    silk::Sequence arm(float timer);
};
