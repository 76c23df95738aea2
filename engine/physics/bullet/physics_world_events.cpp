// Turning Bullet's contact manifolds into enter/stay/exit events, and listing the bodies that moved.
//
// Every step the touching collider pairs are found from the manifolds and compared with the pairs of
// the step before. A solid pair touches when a point is at or below zero distance or the solver
// pushed on it (a speculative contact that stopped a fast body counts, so the enter comes on the step
// of the impact, with the speed from before it). A trigger pair touches when a point overlaps. Once
// touching, a pair keeps touching until its points drift further apart than a centimetre, so a body
// resting exactly against another does not flicker in and out.
// Pairs of two sleeping or static objects are not looked at again until one of them wakes.

#include <algorithm>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

constexpr uint32_t kNoCollider = UINT32_MAX;
constexpr btScalar kKeepTouching = 0.01f;
// Bullet drops a compound child's contact the moment its box stops overlapping, which happens now
// and then to a child resting exactly on a surface; it comes back a step later. A solid pair that
// vanished while touching is therefore given this many steps to come back before it exits.
constexpr uint64_t kVanishGrace = 2;

struct PointGroup {
    uint32_t c0 = 0, c1 = 0;  // collider slots on manifold sides 0 and 1
    int points[4] = {};
    int count = 0;
    bool begins = false;  // some point is close enough to start a contact, not only to keep one
};

}  // namespace

void PhysicsWorld::Impl::collectEvents() {
    for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i)
        processManifold(dispatcher->getManifoldByIndexInternal(i), false);
    const auto& swept = world->predictiveManifolds();
    for (int i = 0; i < swept.size(); ++i) processManifold(swept[i], true);

    // Pairs not seen this step have ended, unless they were only out of sight because both sides sleep.
    for (size_t i = 0; i < pairs.size();) {
        Pair& p = pairs[i];
        if (p.lastSeen == stepIndex) {
            ++i;
            continue;
        }
        bool stale = colliders[p.a].epoch != p.epochA || colliders[p.b].epoch != p.epochB;
        if (!stale) {
            bool asleep = !p.objA->isActive() && !p.objB->isActive();
            bool mayReturn = p.lastSeen + kVanishGrace >= stepIndex && p.closest <= kKeepTouching;
            if (!p.trigger && (asleep || mayReturn)) {
                ++i;
                continue;
            }
            emit(p.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit, p);
        }
        pairIndex.erase(pairKey(p.a, p.b));
        if (i + 1 != pairs.size()) {
            pairs[i] = pairs.back();
            *pairIndex.find(pairKey(pairs[i].a, pairs[i].b)) = uint32_t(i);
        }
        pairs.pop_back();
    }
}

void PhysicsWorld::Impl::processManifold(const btPersistentManifold* m, bool predictive) {
    int n = m->getNumContacts();
    if (n == 0) return;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!predictive && !o0->isActive() && !o1->isActive()) return;
    bool trigger = o0->getUserIndex2() == kTriggerObject || o1->getUserIndex2() == kTriggerObject;

    // Only a compound's side can differ from point to point.
    auto fixedSide = [&](const btCollisionObject* o) {
        if (o->getUserIndex2() != kBodyObject) return uint32_t(o->getUserIndex());
        const Body& b = bodies[uint32_t(o->getUserIndex())];
        return b.single ? b.single - 1 : kNoCollider;
    };
    const uint32_t fixed0 = fixedSide(o0), fixed1 = fixedSide(o1);

    PointGroup groups[4];
    int groupCount = 0;
    btScalar closest[4];
    for (int i = 0; i < n; ++i) {
        const btManifoldPoint& pt = m->getContactPoint(i);
        bool pushed = pt.getAppliedImpulse() > 0;
        bool begins = predictive ? pushed : trigger ? pt.getDistance() < 0 : pt.getDistance() <= 0 || pushed;
        bool keeps = begins || (!predictive && pt.getDistance() <= kKeepTouching);
        if (!keeps) continue;
        uint32_t c0 = fixed0 != kNoCollider ? fixed0 : colliderOf(o0, pt.m_index0, &pt.m_positionWorldOnA);
        uint32_t c1 = fixed1 != kNoCollider ? fixed1 : colliderOf(o1, pt.m_index1, &pt.m_positionWorldOnB);
        if (c0 == kNoCollider || c1 == kNoCollider) continue;
        int g = 0;
        while (g < groupCount && (groups[g].c0 != c0 || groups[g].c1 != c1)) ++g;
        if (g == groupCount) {
            if (groupCount == 4) continue;
            closest[groupCount] = BT_LARGE_FLOAT;
            groups[groupCount++] = PointGroup{c0, c1, {}, 0};
        }
        closest[g] = std::min(closest[g], pt.getDistance());
        groups[g].points[groups[g].count++] = i;
        groups[g].begins |= begins;
    }

    for (int g = 0; g < groupCount; ++g) {
        const PointGroup& group = groups[g];
        uint64_t key = pairKey(group.c0, group.c1);
        const Collider& col0 = colliders[group.c0];
        const Collider& col1 = colliders[group.c1];
        uint32_t* found = pairIndex.find(key);
        Pair* pair = nullptr;
        if (found) {
            Pair& p = pairs[*found];
            bool current = p.epochA == colliders[p.a].epoch && p.epochB == colliders[p.b].epoch;
            if (current) {
                if (p.lastSeen == stepIndex) continue;  // already counted through another manifold
                p.lastSeen = stepIndex;
                p.closest = closest[g];
                bool aIs0 = p.a == group.c0;
                p.objA = aIs0 ? o0 : o1;
                p.objB = aIs0 ? o1 : o0;
                if (p.trigger) emit(ContactEventType::TriggerStay, p);
                continue;
            }
            if (!group.begins) continue;
            pair = &p;  // an old pair of colliders that have since been reset: start it again
        } else {
            if (!group.begins) continue;
            pairIndex.insert(key, uint32_t(pairs.size()));
            pair = &pairs.emplace_back();
        }

        // Side A: the trigger, else the freer mover, else the lower slot.
        auto rank = [&](const Collider& c) {
            int mob = c.body ? mobility(bodies[c.body - 1]) : 0;
            return (c.trigger ? 10 : 0) + mob;
        };
        int r0 = rank(col0), r1 = rank(col1);
        bool aIs0 = r0 != r1 ? r0 > r1 : group.c0 < group.c1;
        Pair& p = *pair;
        p.a = aIs0 ? group.c0 : group.c1;
        p.b = aIs0 ? group.c1 : group.c0;
        p.epochA = colliders[p.a].epoch;
        p.epochB = colliders[p.b].epoch;
        p.objA = aIs0 ? o0 : o1;
        p.objB = aIs0 ? o1 : o0;
        p.lastSeen = stepIndex;
        p.closest = closest[g];
        p.trigger = trigger;
        if (trigger) {
            emit(ContactEventType::TriggerEnter, p);
            emit(ContactEventType::TriggerStay, p);
            continue;
        }
        emit(ContactEventType::CollisionEnter, p);
        ContactEvent& e = events.back();
        for (int k = 0; k < group.count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(group.points[k]);
            // Bullet's normal points from side 1 into side 0, and its point on side 1 is positionWorldOnB.
            btVector3 normal = aIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            btVector3 point = aIs0 ? pt.m_positionWorldOnB : pt.m_positionWorldOnA;
            btScalar separation = pt.getDistance();
            if (predictive) {
                // A swept contact holds the centre of the swept sphere; put the point on the surface.
                point = pt.m_positionWorldOnB - pt.m_normalWorldOnB * o0->getCcdSweptSphereRadius();
                separation = 0;
            }
            ContactPoint& cp = e.contacts[size_t(e.contactCount++)];
            cp.point = fromBt(point);
            cp.normal = fromBt(normal.safeNormalize());
            cp.separation = separation;
        }
    }
}

void PhysicsWorld::Impl::emit(ContactEventType type, const Pair& p) {
    const Collider& a = colliders[p.a];
    const Collider& b = colliders[p.b];
    ContactEvent& e = events.emplace_back();
    e.type = type;
    e.colliderA = colliderHandle(p.a);
    e.colliderB = colliderHandle(p.b);
    e.userA = a.user;
    e.userB = b.user;
    if (a.body) {
        e.bodyA = bodyHandle(a.body - 1);
        e.bodyUserA = bodies[a.body - 1].user;
    }
    if (b.body) {
        e.bodyB = bodyHandle(b.body - 1);
        e.bodyUserB = bodies[b.body - 1].user;
    }
    if (type == ContactEventType::CollisionEnter) {
        btVector3 va = a.body ? bodies[a.body - 1].preVelocity : btVector3(0, 0, 0);
        btVector3 vb = b.body ? bodies[b.body - 1].preVelocity : btVector3(0, 0, 0);
        e.relativeVelocity = fromBt(va - vb);
    }
    eventEpochs.push_back({p.epochA, p.epochB});
}

void PhysicsWorld::Impl::collectMoved() {
    for (uint32_t slot = 0; slot < bodies.size(); ++slot) {
        Body& b = bodies[slot];
        if (!b.alive) continue;
        bool movedByStep = !b.kinematic && b.rb->isActive();
        if (!movedByStep && !b.movedThisStep) continue;
        b.movedThisStep = false;
        btTransform pose = bodyPose(b);
        moved.push_back({bodyHandle(slot), b.user, fromBt(pose.getOrigin()), fromBt(pose.getRotation())});
    }
}

}  // namespace silk
