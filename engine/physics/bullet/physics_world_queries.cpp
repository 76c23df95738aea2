// Raycasts and sphere overlaps.

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

// Answers ray and sphere queries in two passes: Bullet's world first, then the bodies of dormant
// figures, which that world does not hold. Both passes feed one callback object, so their results
// merge without a separate step. Filtering happens twice, coarsely per Bullet object and then per
// collider, because one body can carry colliders on different layers. What survives leaves as
// handles and hit records rather than Bullet pointers.
constexpr uint32_t kNoCollider = UINT32_MAX;
constexpr float kLongestRay = 1e6f;  // "as far as it goes" still has to be a segment for Bullet

using Impl = PhysicsWorld::Impl;

// Calls f(body, its box) for each body out of the world with its figure that is on one of the mask's
// layers (a dormant body has no trigger).
template <class F> void forEachDormant(const Impl& I, LayerMask mask, F&& f) {
    for (const Impl::Figure& figure : I.figures) {
        if (!figure.dormant) continue;
        for (uint32_t slot : figure.members) {
            const Impl::Body& b = I.bodies[slot];
            if ((b.layerBits & mask) == 0) continue;
            btVector3 min, max;
            // The box is worked out here from the body's current transform, so callers can reject
            // a body cheaply before the exact shape test.
            b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), min, max);
            f(b, min, max);
        }
    }
}

// Whether any collider of this Bullet object could pass the query's layer and trigger filter.
bool objectPasses(const Impl& I, const btCollisionObject* obj, LayerMask mask, bool triggers) {
    // The kind has to be read first: it decides whether the slot indexes bodies or colliders.
    int kind = obj->getUserIndex2();
    uint32_t slot = uint32_t(obj->getUserIndex());
    // This can only say "maybe". A body with colliders on layers 1 and 2 passes a mask for layer 2
    // alone, even if the ray then meets the collider on layer 1, so the callbacks check the
    // collider's own layer again.
    if (kind == kBodyObject) return (I.bodies[slot].layerBits & mask) != 0;
    if (kind == kTriggerObject && !triggers) return false;
    if (kind == kStaticObject || kind == kTriggerObject) return ((LayerMask(1) << I.colliders[slot].layer) & mask) != 0;
    return false;
}

RaycastHit makeHit(const Impl& I, uint32_t slot, const btVector3& point, btVector3 normal, float distance) {
    const Impl::Collider& c = I.colliders[slot];
    RaycastHit h;
    h.collider = I.colliderHandle(slot);
    h.user = c.user;
    // Body numbers are stored plus one, with 0 for a collider that has no body; such a hit keeps
    // the default body and bodyUser.
    if (c.body) {
        h.body = I.bodyHandle(c.body - 1);
        h.bodyUser = I.bodies[c.body - 1].user;
    }
    h.point = fromBt(point);
    h.normal = fromBt(normal.safeNormalize());
    h.distance = distance;
    return h;
}

// Collects ray hits in one of two modes. With `all` set it keeps every accepted hit and leaves the
// fraction alone, so nothing is cut off; otherwise it holds one hit and shortens the ray to it.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const Impl& I;
    LayerMask mask;
    bool triggers;
    bool all;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;  // every hit, for raycastAll
    std::optional<RaycastHit> closest;  // the nearest so far otherwise, kept off the heap

    RayCallback(const Impl& impl, LayerMask m, bool t, bool a, btVector3 f, btVector3 e, float len)
        : I(impl), mask(m), triggers(t), all(a), from(f), to(e), length(len) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(I, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Inside a compound the child index arrives as the "triangle" of the shape info.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        uint32_t slot = I.colliderOf(r.m_collisionObject, child);
        // Rejected hits return the fraction unchanged, so a filtered trigger in front of a wall
        // does not hide the wall.
        if (slot == kNoCollider) return m_closestHitFraction;
        const Impl::Collider& c = I.colliders[slot];
        if (((LayerMask(1) << c.layer) & mask) == 0 || (c.trigger && !triggers)) return m_closestHitFraction;
        // A local normal needs only the object's rotation; adding its position would bend the
        // direction.
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs from 0 at `from` to 1 at `to`: 0.25 on a ray of length 40 gives a
        // point and a distance 10 along it.
        btVector3 point = from.lerp(to, r.m_hitFraction);
        RaycastHit hit = makeHit(I, slot, point, normal, r.m_hitFraction * length);
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        closest = hit;
        // No distance is compared here. Lowering this limit makes Bullet drop anything farther, so
        // each later hit that arrives is nearer and may simply replace `closest`.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const Impl& I;
    LayerMask mask;
    bool triggers;
    const btCollisionObject* probe;
    std::vector<uint32_t> found;

    OverlapCallback(const Impl& impl, LayerMask m, bool t, const btCollisionObject* p)
        : I(impl), mask(m), triggers(t), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(I, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may put the probe on either side of the pair, so the other object, its child
        // index and the contact point on its surface are all picked by this one test.
        bool probeIs0 = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        btVector3 point = probeIs0 ? cp.m_positionWorldOnB : cp.m_positionWorldOnA;
        uint32_t slot = I.colliderOf(other, probeIs0 ? index1 : index0, &point);
        if (slot == kNoCollider) return 0;
        const Impl::Collider& c = I.colliders[slot];
        if (((LayerMask(1) << c.layer) & mask) == 0 || (c.trigger && !triggers)) return 0;
        // One collider can yield several contact points; it is listed once, in the order first
        // met.
        if (std::find(found.begin(), found.end(), slot) == found.end()) found.push_back(slot);
        return 0;
    }
};

// Checks a ray's arguments and shortens `maxDistance` in place. Infinity is accepted and becomes
// kLongestRay, while a length of 0 returns false without logging, since it is a valid query that
// hits nothing.
bool rayArgumentsOk(Vector3 origin, Vector3 direction, float& maxDistance, const char* op) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
        !std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
        std::isnan(maxDistance)) {
        log::error("physics: ", op, ": origin, direction and length must be numbers");
        return false;
    }
    // The squared length is compared, so this refuses directions shorter than about 1e-6, which
    // could not be normalized reliably.
    if (direction.sqrLength() < 1e-12f) {
        log::error("physics: ", op, ": the direction has no length");
        return false;
    }
    if (maxDistance < 0) {
        log::error("physics: ", op, ": negative length ", maxDistance);
        return false;
    }
    maxDistance = std::min(maxDistance, kLongestRay);
    return maxDistance > 0;
}

RayCallback castRay(const Impl& I, Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                    TriggerQuery triggers, bool all) {
    btVector3 from = toBt(origin);
    // Normalizing makes the segment exactly `maxDistance` long, which is what lets the callback
    // turn a fraction into a distance.
    btVector3 to = from + toBt(direction.normalized()) * maxDistance;
    RayCallback cb(I, mask, triggers == TriggerQuery::Collide, all, from, to, maxDistance);
    I.world->rayTest(from, to, cb);
    // Bones of figures out of the world, one by one, as the world would have tested them.
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    forEachDormant(I, mask, [&](const Impl::Body& b, const btVector3& min, const btVector3& max) {
        // Bullet reads this as the far limit of the box test as well as writing to it, so it must
        // start at 1 to cover the whole segment.
        btScalar param = 1;
        btVector3 normal;
        if (!btRayAabb(from, to, min, max, param, normal)) return;
        // Using the same callback keeps the limit from the world pass: a dormant bone replaces the
        // closest hit only if it is nearer.
        btCollisionWorld::rayTestSingle(fromT, toT, b.rb.get(), b.rb->getCollisionShape(), b.rb->getWorldTransform(), cb);
    });
    return cb;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                                TriggerQuery triggers) const {
    if (!rayArgumentsOk(origin, direction, maxDistance, "raycast")) return std::nullopt;
    return castRay(*impl_, origin, direction, maxDistance, mask, triggers, false).closest;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) const {
    if (!rayArgumentsOk(origin, direction, maxDistance, "raycastAll")) return {};
    std::vector<RaycastHit> hits = std::move(castRay(*impl_, origin, direction, maxDistance, mask, triggers, true).hits);
    // Hits arrive in the order Bullet and the dormant pass find them, not by distance; equal
    // distances keep that order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

int PhysicsWorld::overlapSphere(Vector3 center, float radius, std::span<ColliderHandle> out, LayerMask mask,
                                TriggerQuery triggers) const {
    const Impl& I = *impl_;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) || !std::isfinite(radius) ||
        radius < 0) {
        log::error("physics: overlapSphere: centre and radius must be finite, the radius at least 0");
        return 0;
    }
    // Comes after the argument check, so bad values are logged even when there is no room for
    // results.
    if (out.empty()) return 0;
    // A radius of 0 is raised to a tiny sphere, so it works as a point query.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe lives on the stack and is never added to the world; it only has to outlast the
    // tests below.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(I, mask, triggers == TriggerQuery::Collide, &probe);
    I.world->contactTest(&probe, cb);
    btVector3 probeMin, probeMax;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), probeMin, probeMax);
    forEachDormant(I, mask, [&](const Impl::Body& b, const btVector3& min, const btVector3& max) {
        if (TestAabbAgainstAabb2(probeMin, probeMax, min, max)) I.world->contactPairTest(&probe, b.rb.get(), cb);
    });
    // With 5 colliders found and room for 3, the first 3 found are written, not the nearest 3, and
    // 3 is returned.
    int n = int(std::min(cb.found.size(), out.size()));
    for (int i = 0; i < n; ++i) out[size_t(i)] = I.colliderHandle(cb.found[size_t(i)]);
    return n;
}

std::vector<ColliderHandle> PhysicsWorld::overlapSphere(Vector3 center, float radius, int maxResults, LayerMask mask,
                                                        TriggerQuery triggers) const {
    // A negative `maxResults` counts as 0. The vector is made at full size for the span overload
    // to fill, then cut to the count it returns.
    std::vector<ColliderHandle> out(size_t(std::max(0, maxResults)));
    out.resize(size_t(overlapSphere(center, radius, std::span<ColliderHandle>(out), mask, triggers)));
    return out;
}

}  // namespace silk
