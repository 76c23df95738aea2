// Contact calls: each event of the step goes to the components of both sides, seen from each side.
// Handlers may do anything (disable colliders, deactivate objects, add components and bodies, ask for
// destruction), so whether a side still counts is checked again before every single call.

#include "engine/core/game_object.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/components/rigidbody.h"

namespace silk {

namespace {

// The objects that hear a side: the collider's own, then its body's when that is another object.
template <class Call>
void forEachListener(Collider& self, const Call& call) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    for (GameObject* g : objects) {
        if (!g) continue;
        // Components added by a handler wait for the next contact.
        size_t n = g->components().size();
        for (size_t i = 0; i < n && i < g->components().size(); ++i) {
            Component* c = g->components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (!call(*c)) return;
        }
    }
}

}  // namespace

void PhysicsSystem::deliverEvents() {
    ContactEvent e;
    while (world_.pollEvent(e)) {
        Collider* a = colliderOf(e.userA);
        Collider* b = colliderOf(e.userB);
        if (!a || !b) continue;
        // Destroyed at the end of the frame, but gone for physics from the moment it was asked: a frame
        // runs several steps, and a crate smashed in the first must not hit anything in the second.
        if (a->gameObject().destroyRequested() || b->gameObject().destroyRequested()) continue;
        switch (e.type) {
            case ContactEventType::CollisionEnter:
                deliverCollision(e, *a, *b);
                if (a->handle_ == e.colliderA && b->handle_ == e.colliderB) deliverCollision(e.mirrored(), *b, *a);
                break;
            case ContactEventType::TriggerEnter:
            case ContactEventType::TriggerStay:
            case ContactEventType::TriggerExit:
                deliverTrigger(e.type, *a, e.colliderA, *b, e.colliderB);
                deliverTrigger(e.type, *b, e.colliderB, *a, e.colliderA);
                break;
            case ContactEventType::CollisionExit: break;  // no component listens for it
        }
    }
}

void PhysicsSystem::deliverCollision(const ContactEvent& e, Collider& self, Collider& other) {
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    collision.thisCollider = &self;
    collision.relativeVelocity = e.relativeVelocity;
    collision.contactCount = e.contactCount;
    collision.contacts = e.contacts;
    ColliderHandle selfHandle = e.colliderA, otherHandle = e.colliderB;
    forEachListener(self, [&](Component& c) {
        if (self.handle_ != selfHandle || other.handle_ != otherHandle) return false;
        // A handler may have moved the other collider to another body.
        collision.rigidbody = other.attachedRigidbody();
        c.onCollisionEnter(collision);
        return true;
    });
}

void PhysicsSystem::deliverTrigger(ContactEventType type, Collider& self, ColliderHandle selfHandle, Collider& other,
                                   ColliderHandle otherHandle) {
    forEachListener(self, [&](Component& c) {
        if (self.handle_ != selfHandle || other.handle_ != otherHandle) return false;
        switch (type) {
            case ContactEventType::TriggerEnter: c.onTriggerEnter(other); break;
            case ContactEventType::TriggerStay: c.onTriggerStay(other); break;
            default: c.onTriggerExit(other); break;
        }
        return true;
    });
}

}  // namespace silk
