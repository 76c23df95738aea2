/*
 * Spawns coins as children of its object from a timed sequence, which onStart launches once it
 * knows there is a template to copy.
 */
#include "game/webfighting/props/props_coins.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

SILK_COMPONENT(PropsCoins);

void PropsCoins::describe(silk::Describe<PropsCoins>& d) {
    d.field("coin", &PropsCoins::coin);
    d.field("coinsCount", &PropsCoins::coinsCount);
}

void PropsCoins::onStart() {
    // burst dereferences coin.prototype inside its loop, so an unset coin is let through only when
    // the count keeps that loop from running.
    if (!coin && coinsCount > 0) {
        silk::log::error(gameObject().path(), ": PropsCoins.coin is not set; no coins");
        return;
    }
    startSequence(burst(), "Burst");
}

silk::Sequence PropsCoins::burst() {
    for (int i = 0; i < coinsCount; ++i) {
        world().instantiate(*coin.prototype, transform().position() + silk::Vector3::up(), silk::Quaternion::identity(),
                            &transform());
        co_await silk::Seconds(kEvery);
    }
}
