// Joints. Limb joints are Bullet cone-twist constraints. Spring joints are ours: a distance spring
// with a free range is not something Bullet's constraints express, so each step we work out the
// spring's impulse along the line between the anchors, implicitly in time (stable however stiff the
// spring or light the bodies), and hand it to the bodies as a force for the step.

#include <cmath>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How hard a body resists being moved along `n` at the point `rel` from its centre of mass.
btScalar inverseMassAlong(const btRigidBody& rb, const btVector3& rel, const btVector3& n) {
    if (rb.isStaticOrKinematicObject()) return 0;
    btVector3 lin = n * rb.getLinearFactor();
    btVector3 t = rel.cross(n) * rb.getAngularFactor();
    return rb.getInvMass() * lin.dot(n) + t.dot(rb.getInvInertiaTensorWorld() * t);
}

btQuaternion rotationFromX(btVector3 axis) {
    axis.safeNormalize();
    btVector3 x(1, 0, 0);
    if (x.dot(axis) < btScalar(-0.9999)) return btQuaternion(btVector3(0, 1, 0), SIMD_PI);
    return shortestArcQuat(x, axis);
}

}  // namespace

void PhysicsWorld::Impl::setIgnoredPair(uint32_t a, uint32_t b, bool ignore) {
    uint64_t key = pairKey(a, b);
    btRigidBody* ra = bodies[a].rb.get();
    btRigidBody* rb = bodies[b].rb.get();
    if (ignore) {
        uint32_t* asking = ignoredBodyPairs.find(key);
        if (asking) ++*asking;
        else ignoredBodyPairs.insert(key, 1);
        if (!asking && ra->getBroadphaseHandle() && rb->getBroadphaseHandle())
            broadphase->getOverlappingPairCache()->removeOverlappingPair(ra->getBroadphaseHandle(),
                                                                        rb->getBroadphaseHandle(), dispatcher.get());
    } else {
        uint32_t* asking = ignoredBodyPairs.find(key);
        if (!asking) return;
        if (--*asking == 0) {
            ignoredBodyPairs.erase(key);
            // The broadphase only asks again about pairs it finds anew.
            if (ra->getBroadphaseHandle()) world->refreshBroadphaseProxy(ra);
        }
    }
    ra->activate(true);
    rb->activate(true);
}

void PhysicsWorld::Impl::configureSpring(Joint& j) {
    if (j.ignoresPair) {
        setIgnoredPair(j.bodySlot - 1, j.connectedSlot - 1, false);
        j.ignoresPair = false;
    }
    Body& a = bodies[j.bodySlot - 1];
    Body* b = j.connectedSlot ? &bodies[j.connectedSlot - 1] : nullptr;
    if (b == &a) {
        log::warning("physics: spring joint ties body ", j.bodySlot, " to itself; it will do nothing");
        return;
    }
    btVector3 anchor = bodyPose(a) * toBt(j.spring.anchor);
    if (j.spring.autoConfigureConnectedAnchor)
        j.spring.connectedAnchor = fromBt(b ? bodyPose(*b).inverse() * anchor : anchor);
    if (!b) j.worldPoint = toBt(j.spring.connectedAnchor);
    if (b && !j.spring.enableCollision) {
        setIgnoredPair(j.bodySlot - 1, j.connectedSlot - 1, true);
        j.ignoresPair = true;
    }
    wake(a);
    if (b) wake(*b);
}

void PhysicsWorld::Impl::applySprings(float dt) {
    auto moving = [&](const Body& b) {
        if (b.kinematic) return b.movedThisStep;
        if (!b.rb->isActive()) return false;
        return b.rb->getLinearVelocity().length() > settings.sleepSpeed ||
               b.rb->getAngularVelocity().length() > settings.sleepAngularSpeed * kDegToRad;
    };
    // The acceleration the step will give a body before any spring acts.
    auto drift = [&](const Body& b) {
        if (b.kinematic || !b.rb->isActive()) return btVector3(0, 0, 0);
        return (b.rb->getTotalForce() * b.rb->getInvMass() + b.rb->getGravity()) * b.rb->getLinearFactor();
    };
    for (Joint& j : joints) {
        if (!j.alive || j.limb) continue;
        Body& a = bodies[j.bodySlot - 1];
        Body* b = j.connectedSlot ? &bodies[j.connectedSlot - 1] : nullptr;
        if (b == &a) continue;
        // A spring between ends that can take no force and wake nothing (kinematic or asleep, and
        // neither moving) does nothing: skip its poses. A jointed figure still alive is all kinematic.
        btRigidBody& ra = *a.rb;
        const bool pushesA = !a.kinematic && ra.isActive(), pushesB = b && !b->kinematic && b->rb->isActive();
        const bool wakes = b && ((!ra.isActive() && moving(*b)) || (!b->rb->isActive() && moving(a)));
        if (!pushesA && !pushesB && !wakes) continue;
        const SpringJointDesc& s = j.spring;
        btVector3 pa = bodyPose(a) * toBt(s.anchor);
        btVector3 pb = b ? bodyPose(*b) * toBt(s.connectedAnchor) : j.worldPoint;
        btVector3 d = pb - pa;
        btScalar length = d.length();
        btScalar lo = s.minDistance, hi = std::max(s.minDistance, s.maxDistance);
        btScalar stretch = length - btClamped(length, lo, hi);
        if (stretch == 0 || length < btScalar(1e-6)) continue;
        btVector3 n = d / length;

        btVector3 relA = pa - ra.getCenterOfMassPosition();
        btScalar w = inverseMassAlong(ra, relA, n);
        btVector3 va = ra.getVelocityInLocalPoint(relA);
        btVector3 relB(0, 0, 0), vb(0, 0, 0);
        if (b) {
            relB = pb - b->rb->getCenterOfMassPosition();
            w += inverseMassAlong(*b->rb, relB, n);
            vb = b->rb->getVelocityInLocalPoint(relB);
        }
        if (w <= 0) continue;

        // Asleep at rest stays asleep; an end that starts moving wakes the other.
        if (b) {
            if (!ra.isActive() && moving(*b)) wake(a);
            if (!b->rb->isActive() && moving(a)) wake(*b);
        }
        // Backward Euler on the stretch: J = dt (k x' + c v') with x' = x + dt v' and v' = v - w J,
        // where v already holds what gravity and the other forces of this step will add, so that a
        // spring carrying a weight settles where k x = m g.
        btScalar k = s.spring, c = s.damper;
        btVector3 freeA = va + drift(a) * dt;
        btVector3 freeB = b ? vb + drift(*b) * dt : vb;
        btScalar approach = (freeB - freeA).dot(n);
        btScalar impulse = dt * (k * stretch + (k * dt + c) * approach) / (1 + w * dt * (k * dt + c));
        btVector3 force = n * (impulse / dt);
        if (!a.kinematic && ra.isActive()) ra.applyForce(force, relA);
        if (b && !b->kinematic && b->rb->isActive()) b->rb->applyForce(-force, relB);
    }
}

void PhysicsWorld::Impl::updateLimbFrames(const Body& body) {
    uint32_t slot1 = slotOf(body) + 1;
    for (uint32_t js : body.joints) {
        Joint& j = joints[js];
        if (!j.alive || !j.limb) continue;
        auto* cone = static_cast<btConeTwistConstraint*>(j.constraint.get());
        const Body& a = bodies[j.bodySlot - 1];
        btTransform fa = a.offset.inverse() * j.frameA;
        if (j.connectedSlot) {
            const Body& b = bodies[j.connectedSlot - 1];
            cone->setFrames(fa, b.offset.inverse() * j.frameB);
        } else if (j.bodySlot == slot1) {
            cone->setFrames(fa, j.frameB);
        }
    }
}

void PhysicsWorld::Impl::releaseJoint(uint32_t slot) {
    Joint& j = joints[slot];
    if (j.constraint) world->removeConstraint(j.constraint.get());
    if (j.ignoresPair) setIgnoredPair(j.bodySlot - 1, j.connectedSlot - 1, false);
    for (uint32_t side : {j.bodySlot, j.connectedSlot}) {
        if (!side) continue;
        auto& list = bodies[side - 1].joints;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        wake(bodies[side - 1]);
    }
    j.constraint.reset();
    j.alive = false;
    j.ignoresPair = false;
    ++j.generation;
    freeJoints.push_back(slot);
}

void PhysicsWorld::Impl::detachJointsOf(uint32_t bodySlot) {
    std::vector<uint32_t>& list = scratchJoints;
    list.assign(bodies[bodySlot].joints.begin(), bodies[bodySlot].joints.end());
    for (uint32_t js : list) {
        Joint& j = joints[js];
        if (!j.alive) continue;
        if (j.limb || j.bodySlot == bodySlot + 1) {
            releaseJoint(js);
            continue;
        }
        // A spring whose connected body goes keeps pulling towards where that anchor was.
        if (j.ignoresPair) setIgnoredPair(j.bodySlot - 1, j.connectedSlot - 1, false);
        j.ignoresPair = false;
        j.worldPoint = bodyPose(bodies[bodySlot]) * toBt(j.spring.connectedAnchor);
        j.spring.connectedAnchor = fromBt(j.worldPoint);
        j.spring.connectedBody = {};
        j.connectedSlot = 0;
        auto& own = bodies[bodySlot].joints;
        own.erase(std::remove(own.begin(), own.end(), js), own.end());
    }
}

// ---- public

namespace {

bool validSpring(const SpringJointDesc& d) {
    if (!finite(d.anchor) || !finite(d.connectedAnchor) || !std::isfinite(d.spring) || !std::isfinite(d.damper) ||
        !std::isfinite(d.minDistance) || !std::isfinite(d.maxDistance)) {
        log::error("physics: spring joint has a value that is not a finite number");
        return false;
    }
    if (d.spring < 0 || d.damper < 0 || d.minDistance < 0 || d.maxDistance < 0) {
        log::error("physics: spring joint needs spring, damper and distances of at least 0");
        return false;
    }
    return true;
}

}  // namespace

JointHandle PhysicsWorld::createSpringJoint(const SpringJointDesc& d) {
    Impl& I = *impl_;
    if (!I.body(d.body, "createSpringJoint")) return {};
    if (!d.connectedBody.isNull() && !I.body(d.connectedBody, "createSpringJoint")) return {};
    if (!validSpring(d)) return {};
    uint32_t slot = I.newJointSlot();
    Impl::Joint& j = I.joints[slot];
    j.alive = true;
    j.limb = false;
    j.spring = d;
    j.bodySlot = d.body.index;
    j.connectedSlot = d.connectedBody.index;
    // A body's first joint (a bone's, made with the level) leaves room for a web or two tied to it
    // in play.
    auto note = [&](uint32_t side) {
        std::vector<uint32_t>& list = I.bodies[side - 1].joints;
        if (list.capacity() < 4) list.reserve(4);
        list.push_back(slot);
    };
    note(j.bodySlot);
    if (j.connectedSlot && j.connectedSlot != j.bodySlot) note(j.connectedSlot);
    I.configureSpring(j);
    return {slot + 1, j.generation};
}

void PhysicsWorld::setSpringJoint(JointHandle h, const SpringJointDesc& d) {
    Impl& I = *impl_;
    Impl::Joint* j = I.joint(h, "setSpringJoint");
    if (!j) return;
    if (j->limb) {
        log::error("physics: setSpringJoint: joint ", h.index, " is a limb joint");
        return;
    }
    if (!I.body(d.body, "setSpringJoint")) return;
    if (!d.connectedBody.isNull() && !I.body(d.connectedBody, "setSpringJoint")) return;
    if (!validSpring(d)) return;
    uint32_t slot = h.index - 1;
    if (j->ignoresPair) {
        I.setIgnoredPair(j->bodySlot - 1, j->connectedSlot - 1, false);
        j->ignoresPair = false;
    }
    for (uint32_t side : {j->bodySlot, j->connectedSlot}) {
        if (!side) continue;
        auto& list = I.bodies[side - 1].joints;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    }
    j->spring = d;
    j->bodySlot = d.body.index;
    j->connectedSlot = d.connectedBody.index;
    I.bodies[j->bodySlot - 1].joints.push_back(slot);
    if (j->connectedSlot && j->connectedSlot != j->bodySlot) I.bodies[j->connectedSlot - 1].joints.push_back(slot);
    I.configureSpring(*j);
}

SpringJointDesc PhysicsWorld::springJoint(JointHandle h) const {
    const Impl::Joint* j = impl_->joint(h, "springJoint");
    if (!j || j->limb) return {};
    return j->spring;
}

JointHandle PhysicsWorld::createLimbJoint(const LimbJointDesc& d) {
    Impl& I = *impl_;
    Impl::Body* a = I.body(d.body, "createLimbJoint");
    if (!a) return {};
    Impl::Body* b = nullptr;
    if (!d.connectedBody.isNull() && !(b = I.body(d.connectedBody, "createLimbJoint"))) return {};
    if (b == a) {
        log::error("physics: createLimbJoint: a body cannot be jointed to itself");
        return {};
    }
    if (!finite(d.anchor) || !finite(d.axis) || d.axis.sqrLength() < 1e-12f || !std::isfinite(d.swingLimit) ||
        !std::isfinite(d.twistLimit)) {
        log::error("physics: createLimbJoint: anchor, axis and limits must be finite, the axis not zero");
        return {};
    }
    uint32_t slot = I.newJointSlot();
    Impl::Joint& j = I.joints[slot];
    j.alive = true;
    j.limb = true;
    j.limbDesc = d;
    j.bodySlot = d.body.index;
    j.connectedSlot = d.connectedBody.index;
    j.frameA = btTransform(rotationFromX(toBt(d.axis)), toBt(d.anchor));
    // The connected frame starts where the body's frame is, so the joint starts at rest.
    btTransform world = I.bodyPose(*a) * j.frameA;
    j.frameB = b ? I.bodyPose(*b).inverse() * world : world;
    btTransform fa = a->offset.inverse() * j.frameA;
    std::unique_ptr<btConeTwistConstraint> cone;
    if (b) cone = std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, fa, b->offset.inverse() * j.frameB);
    else {
        // Tied to the world: Bullet's fixed body sits at the origin, so the world frame is frameB as is.
        cone = std::make_unique<btConeTwistConstraint>(*a->rb, fa);
        cone->setFrames(fa, j.frameB);
    }
    float swing = std::clamp(std::fabs(d.swingLimit), 0.0f, 180.0f) * kDegToRad;
    float twist = std::clamp(std::fabs(d.twistLimit), 0.0f, 180.0f) * kDegToRad;
    cone->setLimit(swing, swing, twist);
    I.world->addConstraint(cone.get(), !d.enableCollision);
    j.constraint = std::move(cone);
    a->joints.push_back(slot);
    if (b) b->joints.push_back(slot);
    I.wake(*a);
    if (b) I.wake(*b);
    return {slot + 1, j.generation};
}

void PhysicsWorld::destroyJoint(JointHandle h) {
    if (impl_->joint(h, "destroyJoint")) impl_->releaseJoint(h.index - 1);
}

bool PhysicsWorld::isValid(JointHandle h) const { return impl_->joint(h, nullptr) != nullptr; }

}  // namespace silk
