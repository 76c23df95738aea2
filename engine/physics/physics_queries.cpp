// Rays and overlaps: the physics world's answers turned into components.

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"

namespace silk {

namespace {

// Null without a world or when that world has no physics system; the queries below turn that into
// an empty answer.
PhysicsSystem* current() {
    World* w = World::current();
    return w ? PhysicsSystem::find(*w) : nullptr;
}

// The hit as components, or false when its collider has no live component any more.
bool toHit(const RaycastHit& h, RayHit& out) {
    Collider* c = PhysicsSystem::colliderOf(h.user);
    // A live component is not enough: it may have been given a new collider since, so its handle
    // must still be the one that was hit.
    if (!c || c->handle() != h.collider) return false;
    out.collider = c;
    out.rigidbody = c->attachedRigidbody();
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return true;
}

}  // namespace

// Both accessors go through collider, so they need a hit that a query has filled in.
GameObject& RayHit::gameObject() const { return collider->gameObject(); }
Transform& RayHit::transform() const { return collider->gameObject().transform(); }

bool PhysicsSystem::raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RayHit& hit,
                            TriggerQuery triggers) const {
    std::optional<RaycastHit> h = world_.raycast(origin, direction, maxDistance, mask, triggers);
    // hit is written only when the result is true; on a miss the caller's value stays as it was.
    return h && toHit(*h, hit);
}

std::vector<RayHit> PhysicsSystem::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                              TriggerQuery triggers) const {
    std::vector<RayHit> out;
    for (const RaycastHit& h : world_.raycastAll(origin, direction, maxDistance, mask, triggers)) {
        RayHit hit;
        if (toHit(h, hit)) out.push_back(hit);
    }
    return out;
}

int PhysicsSystem::overlapSphere(Vector3 center, float radius, std::span<Collider*> out, LayerMask mask,
                                 TriggerQuery triggers) const {
    // Handles in a small buffer on the stack, in rounds, so a query costs no allocation.
    constexpr size_t kChunk = 64;
    ColliderHandle handles[kChunk];
    // The span handed to the world is cut to out.size(), so the handles found cannot outnumber the
    // places in out. With room for 10, at most 10 of the 64 handles are used.
    if (out.size() <= kChunk) {
        int n = world_.overlapSphere(center, radius, std::span<ColliderHandle>(handles, out.size()), mask, triggers);
        int written = 0;
        for (int i = 0; i < n; ++i) {
            Collider* c = colliderOf(world_.user(handles[i]));
            // Handles without a live component are skipped and the rest close up: if the second of
            // three is gone, out gets two entries and the result is 2, not 3.
            if (c) out[size_t(written++)] = c;
        }
        return written;
    }
    // The result limit is again out.size(), which keeps the writes below inside the span.
    std::vector<ColliderHandle> found = world_.overlapSphere(center, radius, int(out.size()), mask, triggers);
    int written = 0;
    for (ColliderHandle h : found)
        if (Collider* c = colliderOf(world_.user(h))) out[size_t(written++)] = c;
    return written;
}

// ---- the facade

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RayHit& hit,
                      TriggerQuery triggers) {
    PhysicsSystem* s = current();
    return s && s->raycast(origin, direction, maxDistance, mask, hit, triggers);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, RayHit& hit, float maxDistance) {
    PhysicsSystem* s = current();
    return s && s->raycast(origin, direction, maxDistance, s->settings().defaultRaycastMask(), hit);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, TriggerQuery triggers) {
    // The hit is thrown away, but going through the full overload means both give the same answer,
    // including for a collider whose component is gone.
    RayHit hit;
    return raycast(origin, direction, maxDistance, mask, hit, triggers);
}

std::vector<RayHit> Physics::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                        TriggerQuery triggers) {
    PhysicsSystem* s = current();
    return s ? s->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RayHit>{};
}

std::vector<Collider*> Physics::overlapSphere(Vector3 center, float radius, LayerMask mask, TriggerQuery triggers,
                                              int maxResults) {
    // Sized for the most results allowed, then shrunk to the number written: with the default 500
    // and three colliders found, it ends with three entries. A negative maxResults counts as 0,
    // since converted to size_t it would become a huge size.
    std::vector<Collider*> out(size_t(std::max(0, maxResults)));
    out.resize(size_t(overlapSphere(center, radius, std::span<Collider*>(out), mask, triggers)));
    return out;
}

int Physics::overlapSphere(Vector3 center, float radius, std::span<Collider*> out, LayerMask mask,
                           TriggerQuery triggers) {
    PhysicsSystem* s = current();
    return s ? s->overlapSphere(center, radius, out, mask, triggers) : 0;
}

LayerMask Physics::defaultRaycastLayers() {
    PhysicsSystem* s = current();
    // Without a running system the project settings answer, so the mask can be asked for before
    // there is a world.
    return s ? s->settings().defaultRaycastMask() : PhysicsSystem::projectSettings().defaultRaycastMask();
}

Vector3 Physics::gravity() {
    PhysicsSystem* s = current();
    return s ? s->physicsWorld().gravity() : PhysicsSystem::projectSettings().gravity;
}

void Physics::setGravity(Vector3 gravity) {
    World* w = World::current();
    if (!w) {
        log::error("Physics::setGravity: there is no world");
        return;
    }
    // Uses of() where the queries use find(): it gives a reference rather than a possible null, so
    // the setting has a system to land in.
    PhysicsSystem::of(*w).physicsWorld().setGravity(gravity);
}

}  // namespace silk
