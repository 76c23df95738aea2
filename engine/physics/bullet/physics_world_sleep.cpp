// Putting a body to sleep on request.

#include "engine/physics/bullet/world_impl.h"

namespace silk {

void PhysicsWorld::sleep(BodyHandle h) {
    Impl::Body* b = impl_->body(h, "sleep");
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    // Bullet keeps an island asleep until an awake body reaches it, so this holds like a natural sleep.
    rb.setActivationState(ISLAND_SLEEPING);
    b->pendingMove = false;
}

}  // namespace silk
