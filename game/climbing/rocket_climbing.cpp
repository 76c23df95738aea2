/*
 * A timed fuse for a rocket: a sequence waits out the flight, then arms the collider and books the
 * rocket's removal.
 */
#include "game/climbing/rocket_climbing.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"

SILK_COMPONENT(RocketClimbing);

void RocketClimbing::describe(silk::Describe<RocketClimbing>& d) {
    d.field("_collider", &RocketClimbing::_collider);
    d.op("EnableCollider", &RocketClimbing::EnableCollider);
}

void RocketClimbing::EnableCollider(float timer) { startSequence(arm(timer), "EnableCollider"); }

silk::Sequence RocketClimbing::arm(float timer) {
    co_await silk::Seconds(timer);
    if (silk::Collider* collider = _collider.get()) collider->setEnabled(true);
    else silk::log::error(gameObject().path(), ": RocketClimbing._collider is not set; the rocket cannot hurt");
    // Reached without a collider too, so the rocket still goes: with a timer of 1 it is gone at
    // about 1.1 s.
    world().destroy(&gameObject(), kBlastSeconds);
}
