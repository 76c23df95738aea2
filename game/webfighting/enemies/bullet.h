#pragma once
// An enemy's bullet in flight. It reaches the hero (and loses the level) unless he jumped over it, in
// which case it flies 5 metres past and is gone.

#include "engine/core/describe.h"

class Bullet : public silk::Component {
public:
    static constexpr float kPastTarget = 5.0f;

    static void describe(silk::Describe<Bullet>& d);

    void Move(silk::Vector3 target, float speed, bool evaded);

private:
    silk::Sequence fly(silk::Vector3 destination, float seconds, bool evaded);
};
