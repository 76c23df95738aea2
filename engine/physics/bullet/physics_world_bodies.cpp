// Rigid bodies: their Bullet shape, mass, motion and the calls that push them around.

#include <cmath>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quaternion q) {
    // The quaternion need not have unit length, but one shorter than about 1e-6 has no usable
    // direction and is refused.
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) && q.sqrNorm() > 1e-12f;
}

// Treats offsets below about 1e-6 units and turns below roughly 0.05 degrees as none. The inner
// fabs is there because q and -q are the same rotation, so w may be near -1.
bool isIdentity(const btTransform& t) {
    return t.getOrigin().length2() < btScalar(1e-12) &&
           std::fabs(std::fabs(t.getRotation().w()) - btScalar(1)) < btScalar(1e-7);
}

// A drag of c slows a body by v / (1 + c dt) each step; Bullet's damping d scales by (1 - d)^dt.
btScalar dampingFor(float drag, float dt) {
    if (drag <= 0) return 0;
    // Solves (1 - d)^dt = 1 / (1 + c dt) for d. With drag 1 and dt 0.02, d = 1 - 1.02^-50, about
    // 0.63, and Bullet's 0.37^0.02 then gives the wanted factor 1/1.02.
    return btScalar(1) - std::pow(btScalar(1) + btScalar(drag) * dt, btScalar(-1) / dt);
}

}  // namespace

// Bullet's transform sits at the centre of mass, which for a body with one solid collider is that
// collider's centre. With the centre 1 above the body, a rigid body at y = 6 stands for a body at
// y = 5.
btTransform PhysicsWorld::Impl::bodyPose(const Body& b) const {
    const btTransform& t = b.rb->getWorldTransform();
    return b.hasOffset ? t * b.offsetInverse : t;
}

// Jumps the body to a pose given for its own origin, turning it into Bullet's centre-of-mass
// transform. Linear and angular velocity are left as they were.
void PhysicsWorld::Impl::setBodyPose(Body& b, const btTransform& pose, bool wakeIt) {
    btTransform t = b.hasOffset ? pose * b.offset : pose;
    b.rb->setCenterOfMassTransform(t);
    // Also where it "was", so a kinematic body does not read the jump as a velocity.
    b.rb->setInterpolationWorldTransform(t);
    // The world refreshes boxes for active objects only, so a sleeping body moved without waking
    // would keep its old box in the broadphase.
    if (b.rb->isInWorld()) world->updateSingleAabb(b.rb.get());
    syncTriggers(b);
    if (wakeIt) wake(b);
}

// Places the body's trigger objects from its current pose. Disabled triggers are not in the world
// and are skipped; place() positions them when they return.
void PhysicsWorld::Impl::syncTriggers(const Body& b) {
    btTransform pose = bodyPose(b);
    for (uint32_t slot : b.colliders) {
        Collider& c = colliders[slot];
        if (!c.trigger || !c.objectInWorld) continue;
        c.object->setWorldTransform(pose * colliderLocal(c));
        world->updateSingleAabb(c.object.get());
    }
}

// Builds the body's Bullet shape anew from its collider list and puts it back into the world.
// Whatever changes the list, a solid's shape, pose or layer, or the kinematic flag ends up here.
// The body keeps its pose, and a dynamic one its velocity.
void PhysicsWorld::Impl::rebuildBodyShape(uint32_t slot) {
    Body& b = bodies[slot];
    // Read with the old offset, before that is replaced below; read later, the body would shift by
    // the difference between the two offsets.
    btTransform pose = bodyPose(b);
    // Taking the body out drops its cached pairs, so the pair rule is asked again with the new
    // layers when it returns.
    if (b.rb->isInWorld()) world->removeRigidBody(b.rb.get());

    // A shared scratch list that saves an allocation per rebuild. Nothing called while it is in
    // use may rebuild another body.
    std::vector<uint32_t>& solids = scratchSlots;
    solids.clear();
    b.triggerCount = 0;
    for (uint32_t cs : b.colliders) {
        const Collider& c = colliders[cs];
        if (!c.enabled || !c.btShape()) continue;
        if (c.trigger) ++b.triggerCount;
        else solids.push_back(cs);
    }
    // The old compound may still be the rigid body's shape; it goes only once the new one is set.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    b.children.clear();
    b.single = 0;
    b.layerBits = 0;
    b.layerMask = 0;
    b.offset = btTransform::getIdentity();
    // A body with no enabled solid collider still needs some shape; this one is shared by such
    // bodies.
    btCollisionShape* shape = &emptyShape;
    // One solid is used directly, without a compound around it. Its local pose moves into offset,
    // so Bullet turns the body about the collider's centre.
    if (solids.size() == 1) {
        const Collider& c = colliders[solids[0]];
        shape = c.btShape();
        b.offset = colliderLocal(c);
        // Stored as slot + 1, so that 0 means the body does not have exactly one solid.
        b.single = solids[0] + 1;
    } else if (solids.size() > 1) {
        // With several solids offset stays identity, so the centre of mass is the body's origin,
        // wherever the colliders sit.
        b.compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (uint32_t cs : solids) {
            b.compound->addChildShape(colliderLocal(colliders[cs]), colliders[cs].btShape());
            // Pushed in step with addChildShape: Bullet's child index i must name children[i],
            // which colliderOf relies on.
            b.children.push_back(cs);
        }
        shape = b.compound.get();
    }
    b.hasOffset = !isIdentity(b.offset);
    b.offsetInverse = b.offset.inverse();
    // The body carries the union of its solids' layers. Solids on layers 0 and 3 give bits 1 | 8 =
    // 9, so the broadphase lets through any pair that some child might want, and
    // childShapesMayMeet decides per child.
    for (uint32_t cs : solids) {
        b.layerBits |= LayerMask(1) << colliders[cs].layer;
        b.layerMask |= settings.collisionMask(colliders[cs].layer);
    }
    b.rb->setCollisionShape(shape);
    // The rigid body has one friction and one bounciness, taken from the first solid in the list.
    const Collider* first = solids.empty() ? nullptr : &colliders[solids[0]];
    b.rb->setFriction(first ? first->friction : 0.6f);
    b.rb->setRestitution(first ? first->bounciness : 0.0f);

    // Same body pose as before, expressed with the new offset. The interpolation transform
    // follows, so that the change of offset is not taken for movement.
    btTransform t = b.hasOffset ? pose * b.offset : pose;
    b.rb->setCenterOfMassTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    // Needs the new shape for the inertia, and has to come before the body is added, since Bullet
    // sorts bodies into static and moving by their flags at that moment.
    applyMassProperties(b);
    applyDetection(b);
    // A dormant body comes back with its figure, before a step (physics_world_figures.cpp).
    if (!b.dormant) world->addRigidBody(b.rb.get(), int(b.layerBits), int(b.layerMask));
    syncTriggers(b);
    updateLimbFrames(b);
    wake(b);
}

// Sets mass, inertia, flags, gravity and freeze factors together, because switching between
// kinematic and dynamic touches them all. The body's shape must already be set.
void PhysicsWorld::Impl::applyMassProperties(Body& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // A zero mass marks the body static; it is not, it moves, so it must stay among the moving.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // Kinematic bodies are kept from falling asleep, so a later move is noticed without a
        // wake-up.
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (rb.getCollisionShape() == &emptyShape) {
            // With no solid collider the inertia is that of a ball of radius 0.5: mass 1 gives 0.4
            // * 1 * 0.25 = 0.1 about each axis. Zero inertia would leave the body unable to turn.
            btSphereShape(0.5f).calculateLocalInertia(b.mass, inertia);
        } else {
            // For a compound Bullet approximates the inertia from the bounding box of the whole
            // shape.
            rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        }
        rb.setMassProps(b.mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
        // Undoes the state a kinematic body was held in; otherwise the body could not sleep after
        // becoming dynamic.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    rb.updateInertiaTensor();
    // Bullet stores gravity as a force computed from the mass, so it is set after setMassProps.
    rb.setGravity(b.gravity && !b.kinematic ? world->getGravity() : btVector3(0, 0, 0));
    applyFactors(b);
}

// Zero switches Bullet's motion sweep off. Otherwise threshold and swept sphere are the collider's
// inner radius: with radius 0.1 and dt 0.02 the threshold is passed above 5 units per second.
void PhysicsWorld::Impl::applyDetection(Body& b) {
    btScalar radius = 0;
    if (b.detection != CollisionDetection::Discrete) {
        if (b.single) {
            radius = colliders[b.single - 1].geometry->innerRadius;
        } else if (!b.children.empty()) {
            // The request stays in b.detection, and each rebuild comes through here, so it takes
            // effect once the body is down to one solid.
            log::warning("physics: continuous detection needs a single solid collider; body ", slotOf(b) + 1,
                         " has ", b.children.size(), " and is tested discretely");
        }
    }
    b.rb->setCcdMotionThreshold(radius);
    b.rb->setCcdSweptSphereRadius(radius);
}

void PhysicsWorld::Impl::applyDamping(Body& b, float dt) {
    b.rb->setDamping(dampingFor(b.drag, dt), dampingFor(b.angularDrag, dt));
}

void PhysicsWorld::Impl::applyFactors(Body& b) {
    // A factor of 0 cancels forces and impulses along that axis and 1 leaves them alone. It does
    // not stop velocity already there; setConstraints does that.
    auto keep = [&](int bit) { return (b.constraints & bit) ? btScalar(0) : btScalar(1); };
    b.rb->setLinearFactor(btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
    b.rb->setAngularFactor(btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
}

// Sleeping bodies do not notice when something beside them appears, moves or vanishes, so edits
// call this with the box concerned. Without it a crate would hang in the air after its floor was
// removed.
void PhysicsWorld::Impl::wakeAround(const btVector3& min, const btVector3& max) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // upcast gives null for plain collision objects, which covers static colliders and
            // triggers. Bodies without dynamics have no sleep to be woken from.
            if (auto* rb = btRigidBody::upcast(obj); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
            // Returning true lets the search go on past the first hit.
            return true;
        }
    } waker;
    // Resting things may have a small gap between their boxes, so the search reaches 0.05 further
    // on each side.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(min - pad, max + pad, waker);
}

// ---- public

BodyHandle PhysicsWorld::createBody(const BodyDesc& d) {
    Impl& I = *impl_;
    if (!finite(d.position) || !finite(d.rotation) || !finite(d.velocity) || !finite(d.angularVelocity)) {
        log::error("physics: createBody: position, rotation and velocities must be finite numbers");
        return {};
    }
    uint32_t slot;
    if (!I.freeBodies.empty()) {
        slot = I.freeBodies.back();
        I.freeBodies.pop_back();
    } else {
        slot = uint32_t(I.bodies.size());
        I.bodies.emplace_back();
    }
    Impl::Body& b = I.bodies[slot];
    // The generation outlives the reset below, which keeps handles to the slot's earlier bodies
    // stale.
    uint32_t generation = b.generation;
    // A slot's lists keep their capacity for the next body in it (webs' ends come and go in play).
    std::vector<uint32_t> colliders = std::move(b.colliders), children = std::move(b.children), joints = std::move(b.joints);
    b = Impl::Body{};
    b.generation = generation;
    colliders.clear();
    children.clear();
    joints.clear();
    b.colliders = std::move(colliders);
    b.children = std::move(children);
    b.joints = std::move(joints);
    b.alive = true;
    b.user = d.user;
    b.mass = d.mass;
    // Unlike setMass, which refuses a bad value, creation goes on with a mass of 1, so the caller
    // still gets a body.
    if (!(d.mass > 0) || !std::isfinite(d.mass)) {
        log::error("physics: createBody: mass must be above 0, got ", d.mass, "; using 1");
        b.mass = 1;
    }
    b.kinematic = d.isKinematic;
    b.gravity = d.useGravity;
    b.detection = d.collisionDetection;
    b.constraints = d.constraints & kFreezeAll;
    // Negative drag becomes 0, and so does NaN, because std::max returns its first argument when
    // the comparison fails.
    b.drag = std::max(0.0f, d.drag);
    b.angularDrag = std::max(0.0f, d.angularDrag);

    // No motion state is given, so poses are read from the rigid body directly. The real shape and
    // inertia come with rebuildBodyShape.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &I.emptyShape);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(int(slot));
    b.rb->setUserIndex2(kBodyObject);
    // Gravity is ours to set per body; the world must not overwrite it when the body is re-added.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setSleepingThresholds(I.settings.sleepSpeed, I.settings.sleepAngularSpeed * kDegToRad);
    // The new body has no offset yet, so this transform is the plain body pose, as
    // rebuildBodyShape will read it.
    b.rb->setWorldTransform(toBt(d.position, d.rotation));
    // Before the first step no dt is known, so 0.02 is assumed; step() converts the drag again if
    // its dt differs.
    I.applyDamping(b, I.lastDt > 0 ? I.lastDt : 0.02f);
    I.rebuildBodyShape(slot);
    if (!b.kinematic) {
        // Set after the rebuild, which fills in the freeze factors used here: a start velocity
        // along a frozen axis is dropped. A kinematic body ignores both start velocities.
        b.rb->setLinearVelocity(toBt(d.velocity) * b.rb->getLinearFactor());
        b.rb->setAngularVelocity(toBt(d.angularVelocity * kDegToRad) * b.rb->getAngularFactor());
    }
    return I.bodyHandle(slot);
}

// Removes the body but not its colliders, which stay behind as static ones at the place they had
// in the world.
void PhysicsWorld::destroyBody(BodyHandle h) {
    Impl& I = *impl_;
    Impl::Body* b = I.body(h, "destroyBody");
    if (!b) return;
    uint32_t slot = h.index - 1;
    I.leaveFigure(slot);
    // Joints refer to the rigid body, so they go while it still exists.
    I.detachJointsOf(slot);
    btTransform pose = I.bodyPose(*b);
    // The box is taken now, because it is needed for waking the neighbours after the body is gone.
    btVector3 min, max;
    b->rb->getAabb(min, max);
    // Detaching rebuilds the body each time; it is going anyway, so take them off the list first.
    std::vector<uint32_t>& attached = I.scratchColliders;
    attached.assign(b->colliders.begin(), b->colliders.end());
    b->colliders.clear();
    for (uint32_t cs : attached) {
        Impl::Collider& c = I.colliders[cs];
        // Turns the body-local pose into a world pose: a collider at x = 1 on an unrotated body at
        // x = 10 ends up at x = 11.
        btTransform world = pose * btTransform(toBt(c.rotation), toBt(c.position));
        c.position = fromBt(world.getOrigin());
        c.rotation = fromBt(world.getRotation());
        // Cleared before place(), which then makes a static object and does not rebuild the dying
        // body.
        c.body = 0;
        I.endContacts(c);
        I.place(cs);
    }
    if (b->rb->isInWorld()) I.world->removeRigidBody(b->rb.get());
    // The rigid body points at the compound, so it is freed first.
    b->rb.reset();
    b->compound.reset();
    b->alive = false;
    // From here on old handles fail the generation check, including any left in pendingMoves.
    ++b->generation;
    I.freeBodies.push_back(slot);
    I.wakeAround(min, max);
}

bool PhysicsWorld::isValid(BodyHandle h) const { return impl_->body(h, nullptr) != nullptr; }

Vector3 PhysicsWorld::position(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "position");
    return b ? fromBt(impl_->bodyPose(*b).getOrigin()) : Vector3{};
}

Quaternion PhysicsWorld::rotation(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "rotation");
    return b ? fromBt(impl_->bodyPose(*b).getRotation()) : Quaternion{};
}

// Takes effect at once, unlike moveTo, and leaves the velocity as it is.
void PhysicsWorld::teleport(BodyHandle h, Vector3 p, Quaternion q) {
    Impl::Body* b = impl_->body(h, "teleport");
    if (!b) return;
    if (!finite(p) || !finite(q)) {
        log::error("physics: teleport: position and rotation must be finite numbers");
        return;
    }
    // Cancels an earlier moveTo, which would otherwise pull the body away again at the next step.
    // A moveTo made after the teleport still counts.
    b->pendingMove = false;
    impl_->setBodyPose(*b, toBt(p, q), true);
}

// Stores the target for the next step. A kinematic body then sweeps there and pushes what is in
// its way, while a dynamic one jumps.
void PhysicsWorld::moveTo(BodyHandle h, Vector3 p, Quaternion q) {
    Impl::Body* b = impl_->body(h, "moveTo");
    if (!b) return;
    if (!finite(p) || !finite(q)) {
        log::error("physics: moveTo: position and rotation must be finite numbers");
        return;
    }
    // Several calls before a step share one list entry and the last target wins.
    if (!b->pendingMove) impl_->pendingMoves.push_back(h);
    b->pendingMove = true;
    b->moveTarget = toBt(p, q);
}

Vector3 PhysicsWorld::velocity(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "velocity");
    return b ? fromBt(b->rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::setVelocity(BodyHandle h, Vector3 v) {
    Impl::Body* b = impl_->body(h, "setVelocity");
    if (!b) return;
    if (!finite(v)) {
        log::error("physics: setVelocity: not a finite velocity");
        return;
    }
    if (b->kinematic) return;  // a kinematic body's velocity is where moveTo takes it
    // The linear factor zeroes the frozen axes, since writing the velocity directly bypasses
    // Bullet's own use of it.
    b->rb->setLinearVelocity(toBt(v) * b->rb->getLinearFactor());
    // Setting zero does not wake the body: stopping a sleeping one changes nothing.
    if (v.sqrLength() > 0) impl_->wake(*b);
}

Vector3 PhysicsWorld::angularVelocity(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "angularVelocity");
    return b ? fromBt(b->rb->getAngularVelocity()) * kRadToDeg : Vector3{};
}

void PhysicsWorld::setAngularVelocity(BodyHandle h, Vector3 degreesPerSecond) {
    Impl::Body* b = impl_->body(h, "setAngularVelocity");
    if (!b) return;
    if (!finite(degreesPerSecond)) {
        log::error("physics: setAngularVelocity: not a finite angular velocity");
        return;
    }
    if (b->kinematic) return;
    b->rb->setAngularVelocity(toBt(degreesPerSecond * kDegToRad) * b->rb->getAngularFactor());
    if (degreesPerSecond.sqrLength() > 0) impl_->wake(*b);
}

// Adds the part due to spin, measured from the centre of mass. A body turning about +Y at 1 radian
// per second (57.3 degrees) moves a point 2 along +X from the centre at -2 along Z.
Vector3 PhysicsWorld::pointVelocity(BodyHandle h, Vector3 worldPoint) const {
    const Impl::Body* b = impl_->body(h, "pointVelocity");
    if (!b) return {};
    btVector3 rel = toBt(worldPoint) - b->rb->getCenterOfMassPosition();
    return fromBt(b->rb->getVelocityInLocalPoint(rel));
}

void PhysicsWorld::addForce(BodyHandle h, Vector3 force, ForceMode mode) {
    Impl::Body* b = impl_->body(h, "addForce");
    if (!b) return;
    // Acting through the centre of mass gives a zero lever arm, so no spin. It is the rigid body's
    // centre, which can differ from position().
    addForceAtPosition(h, force, fromBt(b->rb->getCenterOfMassPosition()), mode);
}

void PhysicsWorld::addForceAtPosition(BodyHandle h, Vector3 force, Vector3 worldPoint, ForceMode mode) {
    Impl::Body* b = impl_->body(h, "addForceAtPosition");
    if (!b) return;
    if (!finite(force) || !finite(worldPoint)) {
        log::error("physics: addForce: force and point must be finite numbers");
        return;
    }
    // A zero force returns before the wake at the end, so calling this each frame with nothing to
    // add lets the body sleep.
    if (b->kinematic || force.sqrLength() == 0) return;
    btRigidBody& rb = *b->rb;
    btVector3 f = toBt(force);
    btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
    // Force and Acceleration act over the coming step, the other two at once. With mass 2, dt 0.02
    // and a value of 10 through the centre, the change in speed is 0.1 for Force, 0.2 for
    // Acceleration, 5 for Impulse and 10 for VelocityChange, before damping.
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, rel); break;
        case ForceMode::Acceleration: rb.applyForce(f * b->mass, rel); break;
        case ForceMode::Impulse: rb.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(f * b->mass, rel); break;
    }
    impl_->wake(*b);
}

void PhysicsWorld::addTorque(BodyHandle h, Vector3 torque, ForceMode mode) {
    Impl::Body* b = impl_->body(h, "addTorque");
    if (!b) return;
    if (!finite(torque)) {
        log::error("physics: addTorque: not a finite torque");
        return;
    }
    if (b->kinematic || torque.sqrLength() == 0) return;
    btRigidBody& rb = *b->rb;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(t); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
        // Mass-free modes: an angular acceleration or change of spin, in degrees.
        case ForceMode::Acceleration:
            // Bullet wants a torque, so the angular acceleration is multiplied by the world
            // inertia, found by inverting the inverse Bullet stores.
            rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * (t * kDegToRad));
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + (t * kDegToRad) * rb.getAngularFactor());
            break;
    }
    impl_->wake(*b);
}

float PhysicsWorld::mass(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "mass");
    // The mass as set, also for a kinematic body, where Bullet itself holds 0.
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyHandle h, float mass) {
    Impl::Body* b = impl_->body(h, "setMass");
    if (!b) return;
    if (!(mass > 0) || !std::isfinite(mass)) {
        log::error("physics: setMass: mass must be above 0, got ", mass);
        return;
    }
    b->mass = mass;
    // Inertia and the gravity force both scale with mass, so they are worked out again too. On a
    // kinematic body the value is kept for when it turns dynamic.
    impl_->applyMassProperties(*b);
    impl_->wake(*b);
}

bool PhysicsWorld::isKinematic(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "isKinematic");
    return b && b->kinematic;
}

void PhysicsWorld::setKinematic(BodyHandle h, bool kinematic) {
    Impl::Body* b = impl_->body(h, "setKinematic");
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    // Which pairs exist depends on it, so the body goes through the broadphase again.
    impl_->rebuildBodyShape(h.index - 1);
}

bool PhysicsWorld::usesGravity(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "usesGravity");
    return b && b->gravity;
}

void PhysicsWorld::setUseGravity(BodyHandle h, bool on) {
    Impl::Body* b = impl_->body(h, "setUseGravity");
    if (!b) return;
    b->gravity = on;
    // A kinematic body remembers the choice but gets zero for now; applyMassProperties applies it
    // when the body becomes dynamic.
    b->rb->setGravity(on && !b->kinematic ? impl_->world->getGravity() : btVector3(0, 0, 0));
    impl_->wake(*b);
}

CollisionDetection PhysicsWorld::collisionDetection(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "collisionDetection");
    return b ? b->detection : CollisionDetection::Discrete;
}

void PhysicsWorld::setCollisionDetection(BodyHandle h, CollisionDetection mode) {
    Impl::Body* b = impl_->body(h, "setCollisionDetection");
    if (!b) return;
    b->detection = mode;
    impl_->applyDetection(*b);
}

uint8_t PhysicsWorld::constraints(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "constraints");
    return b ? b->constraints : 0;
}

void PhysicsWorld::setConstraints(BodyHandle h, uint8_t constraints) {
    Impl::Body* b = impl_->body(h, "setConstraints");
    if (!b) return;
    b->constraints = constraints & kFreezeAll;
    impl_->applyFactors(*b);
    // The factors stop new motion only, so motion already present on a newly frozen axis is
    // removed here.
    b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
    b->rb->setAngularVelocity(b->rb->getAngularVelocity() * b->rb->getAngularFactor());
}

void PhysicsWorld::setDrag(BodyHandle h, float drag, float angularDrag) {
    Impl::Body* b = impl_->body(h, "setDrag");
    if (!b) return;
    // Refuses what createBody would clamp. The negated comparisons also catch NaN.
    if (!(drag >= 0) || !(angularDrag >= 0) || !std::isfinite(drag) || !std::isfinite(angularDrag)) {
        log::error("physics: setDrag: drags must be finite and at least 0");
        return;
    }
    b->drag = drag;
    b->angularDrag = angularDrag;
    impl_->applyDamping(*b, impl_->lastDt > 0 ? impl_->lastDt : 0.02f);
}

bool PhysicsWorld::isSleeping(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "isSleeping");
    return b && !b->rb->isActive();
}

void PhysicsWorld::wakeUp(BodyHandle h) {
    if (Impl::Body* b = impl_->body(h, "wakeUp")) impl_->wake(*b);
}

uint64_t PhysicsWorld::user(BodyHandle h) const {
    const Impl::Body* b = impl_->body(h, "user");
    return b ? b->user : 0;
}

void PhysicsWorld::setUser(BodyHandle h, uint64_t user) {
    if (Impl::Body* b = impl_->body(h, "setUser")) b->user = user;
}

}  // namespace silk
