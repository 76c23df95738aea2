// The world itself: Bullet set-up, the step, the pair rules, and handing out results.

#include <cmath>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

// Bullet's compound child test: colliders inside one compound may sit on different layers, so the
// pair rule has to be checked again per child. Each of our shapes carries its layer bit and the mask
// of layers it collides with; shapes that are not ours carry -1 (everything) and pass.
bool childShapesMayMeet(const btCollisionShape* a, const btCollisionShape* b) {
    uint32_t bitsA = uint32_t(a->getUserIndex()), maskA = uint32_t(a->getUserIndex2());
    uint32_t bitsB = uint32_t(b->getUserIndex()), maskB = uint32_t(b->getUserIndex2());
    // Both directions must agree, as in allowed(): a child with bit 2 and mask 1 meets one with
    // bit 1 only if that one's mask also holds 2.
    return (bitsA & maskB) != 0 && (bitsB & maskA) != 0;
}

// Bullet multiplies the two by default; the mean makes 0.6 against 0.2 come out as 0.4 instead of
// 0.12.
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// A bouncy thing keeps half its bounce on a dead surface: 0.8 against 0 gives 0.4, where Bullet's
// default product would give 0.
btScalar meanBounciness(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Runs inside the step, after kinematic velocities are known and before anything moves.
void beforeSubstep(btDynamicsWorld* w, btScalar) {
    auto* impl = static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo());
    for (PhysicsWorld::Impl::Body& b : impl->bodies) {
        if (!b.alive) continue;
        // The solver changes velocities during the step, so the value from before any contact
        // response is saved here, for sleeping bodies too.
        b.preVelocity = b.rb->getLinearVelocity();
        // A trigger is an object of its own that does not follow the rigid body, so an awake body
        // brings its triggers along here. A sleeping one has not moved, and setBodyPose syncs them
        // itself after a jump.
        if (b.triggerCount > 0 && b.rb->isActive()) impl->syncTriggers(b);
    }
}

}  // namespace

// The world keeps raw pointers to the configuration, dispatcher, broadphase and solver, so they
// are built before it and have to outlive it.
PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    triggerOverlap = std::make_unique<TriggerOverlap>(*dispatcher, *config);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<SweptWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(toBt(settings.gravity));
    // Static things are placed by hand and get their boxes updated then; the rest only when awake.
    world->setForceUpdateAllAabbs(false);
    // The filter reaches the bodies and colliders through this pointer, so it is set before the
    // pair cache can ask about a pair.
    filter.impl = this;
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // The last argument asks for the call before the sub-step instead of after it; passing this
    // makes the Impl the world user info that beforeSubstep reads back.
    world->setInternalTickCallback(&beforeSubstep, this, true);
    // These four callbacks are Bullet globals, shared by every world in the process. A second
    // PhysicsWorld writes the same functions again, so the worlds agree.
    gCompoundChildShapePairCallback = &childShapesMayMeet;
    gCompoundCompoundChildShapePairCallback = &childShapesMayMeet;
    gCalculateCombinedFrictionCallback = &meanFriction;
    gCalculateCombinedRestitutionCallback = &meanBounciness;
}

// Constraints refer to rigid bodies, so joints leave the world first. What Bullet points at is
// taken out before the objects and shapes behind those pointers are freed.
PhysicsWorld::Impl::~Impl() {
    for (Joint& j : joints)
        if (j.alive && j.constraint) world->removeConstraint(j.constraint.get());
    for (Collider& c : colliders)
        if (c.objectInWorld) world->removeCollisionObject(c.object.get());
    for (Body& b : bodies)
        if (b.alive && b.rb->isInWorld()) world->removeRigidBody(b.rb.get());
    // The world goes explicitly while its broadphase, dispatcher and solver still exist, whatever
    // order the members are destroyed in.
    world.reset();
}

PhysicsWorld::Impl::Body* PhysicsWorld::Impl::body(BodyHandle h, const char* op) {
    return const_cast<Body*>(std::as_const(*this).body(h, op));
}

const PhysicsWorld::Impl::Body* PhysicsWorld::Impl::body(BodyHandle h, const char* op) const {
    // Handle indices count from 1, so 0 is null. A handle with index 3 and generation 5 means
    // bodies[2]; once destroyBody has raised that slot's generation to 6, the old handle fails
    // here. A null op makes the lookup silent.
    if (h.index == 0 || h.index > bodies.size() || !bodies[h.index - 1].alive ||
        bodies[h.index - 1].generation != h.generation) {
        if (op) log::error("physics: ", op, ": ", h.isNull() ? "null" : "stale", " body handle");
        return nullptr;
    }
    return &bodies[h.index - 1];
}

PhysicsWorld::Impl::Collider* PhysicsWorld::Impl::collider(ColliderHandle h, const char* op) {
    return const_cast<Collider*>(std::as_const(*this).collider(h, op));
}

const PhysicsWorld::Impl::Collider* PhysicsWorld::Impl::collider(ColliderHandle h, const char* op) const {
    if (h.index == 0 || h.index > colliders.size() || !colliders[h.index - 1].alive ||
        colliders[h.index - 1].generation != h.generation) {
        if (op) log::error("physics: ", op, ": ", h.isNull() ? "null" : "stale", " collider handle");
        return nullptr;
    }
    return &colliders[h.index - 1];
}

PhysicsWorld::Impl::Joint* PhysicsWorld::Impl::joint(JointHandle h, const char* op) {
    return const_cast<Joint*>(std::as_const(*this).joint(h, op));
}

const PhysicsWorld::Impl::Joint* PhysicsWorld::Impl::joint(JointHandle h, const char* op) const {
    if (h.index == 0 || h.index > joints.size() || !joints[h.index - 1].alive ||
        joints[h.index - 1].generation != h.generation) {
        if (op) log::error("physics: ", op, ": ", h.isNull() ? "null" : "stale", " joint handle");
        return nullptr;
    }
    return &joints[h.index - 1];
}

// Gathers what the pair rule needs from the user indices on the object: the second tells a body
// from a collider, the first is the slot. In the result bodySlot counts from 1, so that 0 can mean
// "no body".
PhysicsWorld::Impl::FilterInfo PhysicsWorld::Impl::infoOf(const btCollisionObject* obj) const {
    FilterInfo info;
    uint32_t slot = uint32_t(obj->getUserIndex());
    if (obj->getUserIndex2() == kBodyObject) {
        const Body& b = bodies[slot];
        info.bits = b.layerBits;
        info.mask = b.layerMask;
        info.mobility = mobility(b);
        info.bodySlot = slot + 1;
        info.figure = b.figure;
        return info;
    }
    const Collider& c = colliders[slot];
    info.bits = LayerMask(1) << c.layer;
    info.mask = settings.collisionMask(c.layer);
    // A collider without a body has mobility 0, which keeps two static things apart in allowed().
    info.mobility = c.body ? mobility(bodies[c.body - 1]) : 0;
    info.bodySlot = c.body;
    info.figure = c.body ? bodies[c.body - 1].figure : 0;
    info.trigger = c.trigger;
    return info;
}

bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    // Kinds below kBodyObject are not ours and have no slot to look up, so infoOf must not see
    // them.
    if (a->getUserIndex2() < kBodyObject || b->getUserIndex2() < kBodyObject) return true;
    return allowed(infoOf(a), infoOf(b));
}

// The order matters: membership of one body or figure rules a pair out first, then layers, and
// triggers are settled before the mobility test. That lets a trigger meet a body that would be
// refused as a solid pair.
bool PhysicsWorld::Impl::allowed(const FilterInfo& ia, const FilterInfo& ib) const {
    if (ia.bodySlot != 0 && ia.bodySlot == ib.bodySlot) return false;
    if (ia.figure != 0 && ia.figure == ib.figure) return false;
    if ((ia.bits & ib.mask) == 0 || (ib.bits & ia.mask) == 0) return false;
    // A trigger pair needs a body on at least one side, so two free-standing colliders do not
    // report each other.
    if (ia.trigger || ib.trigger) return ia.bodySlot != 0 || ib.bodySlot != 0;
    // At least one side must reach mobility 2, otherwise neither could be pushed by the contact.
    if (ia.mobility < 2 && ib.mobility < 2) return false;
    // Testing the size first skips the hash lookup while no pair is ignored. The key takes slots
    // from 0, hence the minus one.
    if (ia.bodySlot && ib.bodySlot && ignoredBodyPairs.size() &&
        ignoredBodyPairs.find(pairKey(ia.bodySlot - 1, ib.bodySlot - 1)))
        return false;
    return true;
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return impl->pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    Impl& I = *impl_;
    if (layerA < 0 || layerB < 0 || layerA >= I.settings.layerCount() || layerB >= I.settings.layerCount()) {
        log::error("physics: setLayerCollision: no layer pair (", layerA, ", ", layerB, ")");
        return;
    }
    I.settings.setCollides(layerA, layerB, collide);
    // Every pair has to be judged again: put everything back in, which also wakes what it touches.
    for (uint32_t slot = 0; slot < I.colliders.size(); ++slot) {
        Impl::Collider& c = I.colliders[slot];
        if (!c.alive) continue;
        // The bits on the shape feed the child test, so they are refreshed before place() puts the
        // collider back.
        I.updateShapeFilterBits(c);
        I.place(slot);
    }
}

Vector3 PhysicsWorld::gravity() const { return fromBt(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(Vector3 g) {
    Impl& I = *impl_;
    I.world->setGravity(toBt(g));
    for (Impl::Body& b : I.bodies) {
        // Bodies carry their own gravity because createBody turns off the world's hold on it.
        // Those with gravity off stay at zero.
        if (!b.alive || b.kinematic || !b.gravity) continue;
        b.rb->setGravity(toBt(g));
        // A sleeping body would not react to the new gravity until something else woke it.
        I.wake(b);
    }
}

void PhysicsWorld::step(float dt) {
    Impl& I = *impl_;
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative times.
    if (!(dt > 0) || !std::isfinite(dt)) {
        log::error("physics: step needs a positive, finite time; got ", dt);
        return;
    }
    // Events and moved poses belong to one step. Whatever the caller has not polled by now is
    // dropped.
    I.events.clear();
    I.eventEpochs.clear();
    I.eventCursor = 0;
    I.moved.clear();
    ++I.stepIndex;

    // Bullet's damping value depends on the step length (see dampingFor), so a new dt means
    // converting the drags again.
    if (dt != I.lastDt) {
        I.lastDt = dt;
        for (Impl::Body& b : I.bodies)
            if (b.alive) I.applyDamping(b, dt);
    }
    for (BodyHandle h : I.pendingMoves) {
        Impl::Body* b = I.body(h, nullptr);
        // teleport clears the flag but leaves the handle in the list, and a later moveTo may add
        // it twice. The first entry uses the flag up and the second is skipped; stale handles give
        // null.
        if (!b || !b->pendingMove) continue;
        b->pendingMove = false;
        if (b->kinematic) {
            // Only the world transform: Bullet derives the velocity from where it was, and that
            // velocity is what pushes dynamic bodies out of the way. Out of the world, nothing keeps
            // where it was; it is kept here, for the velocity should it come back in this step.
            if (b->dormant) b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
            b->rb->setWorldTransform(b->hasOffset ? b->moveTarget * b->offset : b->moveTarget);
            b->movedThisStep = true;
        } else {
            // A dynamic body has no path to follow: moveTo puts it at the target in one jump at
            // the start of the step.
            I.setBodyPose(*b, b->moveTarget, true);
        }
    }
    I.pendingMoves.clear();
    I.applySprings(dt);
    I.figuresBeforeStep(dt);

    // One step at a time: asking Bullet for several would drop time past its sub-step limit.
    I.world->stepSimulation(dt, 0, dt);

    I.collectEvents();
    I.collectMoved();
}

uint64_t PhysicsWorld::stepCount() const { return impl_->stepIndex; }

bool PhysicsWorld::pollEvent(ContactEvent& out) {
    Impl& I = *impl_;
    while (I.eventCursor < I.events.size()) {
        // The cursor moves on before the checks, so a skipped event is not looked at again.
        size_t i = I.eventCursor++;
        const ContactEvent& e = I.events[i];
        const Impl::Collider* a = I.collider(e.colliderA, nullptr);
        const Impl::Collider* b = I.collider(e.colliderB, nullptr);
        // The event is dropped if either collider is gone or its epoch differs from the one stored
        // under the same index in eventEpochs.
        if (!a || !b || a->epoch != I.eventEpochs[i][0] || b->epoch != I.eventEpochs[i][1]) continue;
        out = e;
        return true;
    }
    return false;
}

// The span looks into a vector that step() clears and refills, so it must not be kept across a
// step.
std::span<const BodyPose> PhysicsWorld::movedBodies() const { return impl_->moved; }

ContactEvent ContactEvent::mirrored() const {
    ContactEvent m = *this;
    std::swap(m.colliderA, m.colliderB);
    std::swap(m.bodyA, m.bodyB);
    std::swap(m.userA, m.userB);
    std::swap(m.bodyUserA, m.bodyUserB);
    m.relativeVelocity = -relativeVelocity;
    for (int i = 0; i < contactCount; ++i) {
        // The contact point moves along the normal to the other collider's surface. With point y =
        // 1, normal +Y and separation -0.1 it becomes y = 0.9 with normal -Y; mirroring again
        // gives 1 back.
        m.contacts[size_t(i)].point = contacts[size_t(i)].point + contacts[size_t(i)].normal * contacts[size_t(i)].separation;
        m.contacts[size_t(i)].normal = -contacts[size_t(i)].normal;
    }
    return m;
}

}  // namespace silk
