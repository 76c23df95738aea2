#pragma once
// A decorative coin: it jumps out when created, and once it lands on the ground it lies flat and spins
// about the vertical. It is not collected and pays nothing.

#include "engine/core/describe.h"
#include "engine/core/event.h"

namespace silk {
class Rigidbody;
}

class Coin : public silk::Component {
public:
    silk::Ref<silk::Rigidbody> _rb;
    bool _rotate = false;
    bool _collisionHandled = false;
    // It came down on the ground (for its clink).
    silk::Event<> onLanded;

    static constexpr float kUp = 5.0f, kSideways = 1.5f, kPush = 50.0f;
    static constexpr float kSpinDegreesPerSecond = 360.0f;

    static void describe(silk::Describe<Coin>& d);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onCollisionEnter(const silk::Collision& collision) override;

private:
    silk::Sequence lieDown();
};
