#pragma once
// A loose object (tagged "Prop") that knocks down an enemy it hits faster than 5 metres a second,
// whoever set it moving: thrown by the hero, kicked by a blast, or falling.

#include "engine/core/describe.h"
#include "engine/core/event.h"

namespace silk {
class Rigidbody;
}

class Prop : public silk::Component {
public:
    silk::Ref<silk::Rigidbody> _rigidbody;
    // It struck something (an enemy, the ground, a wall) faster than it knocks down (for its sound).
    silk::Event<> onImpact;

    static constexpr float kKnockDownSpeed = 5.0f;

    static void describe(silk::Describe<Prop>& d);

    void onStart() override;
    void onCollisionEnter(const silk::Collision& collision) override;

    // The body's speed as it touched: the contact has already slowed it by the time it is heard, so
    // the speed from before the step counts when it was higher.
    static float touchSpeed(const silk::Rigidbody& body, const silk::Collision& collision);
};
