/*
 * Fronts one body of the physics world for a game object. Enabling the component hands it to the
 * physics system, and from then on calls are forwarded by handle while live() holds. Settings such
 * as mass, drag and constraints are also kept in the component, so they can be changed without a
 * live body. Velocities, forces and sleep state exist only in the physics world: without a live
 * body, writes are dropped and reads give zero or false.
 */
#include "engine/physics/components/rigidbody.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"

namespace silk {

SILK_COMPONENT(Rigidbody);

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass_);
    d.field("drag", &Rigidbody::drag_);
    d.field("angularDrag", &Rigidbody::angularDrag_);
    d.field("useGravity", &Rigidbody::useGravity_);
    d.field("isKinematic", &Rigidbody::isKinematic_);
    d.field("collisionDetectionMode", &Rigidbody::detection_);
    d.field("constraints", &Rigidbody::constraints_);
    d.op("WakeUp", &Rigidbody::wakeUp);
    d.op("Sleep", &Rigidbody::sleep);
}

void Rigidbody::onEnable() {
    system_ = &PhysicsSystem::of(world());
    system_->enableBody(*this);
}

void Rigidbody::onDisable() {
    if (system_) system_->disableBody(*this);
}

// Both tests are needed: system_ is null until the first onEnable(), and it is not cleared in
// onDisable(), so the handle has to tell whether a body exists now.
bool Rigidbody::live() const { return system_ && !body_.isNull(); }

void Rigidbody::setMass(float mass) {
    // The negated test refuses NaN as well as zero and negative mass; infinity passes it and is
    // caught by isfinite. A refused value leaves the old mass in force.
    if (!(mass > 0) || !std::isfinite(mass)) {
        log::error("Rigidbody on ", gameObject().path(), ": mass must be above 0, got ", mass);
        return;
    }
    mass_ = mass;
    if (live()) system_->physicsWorld().setMass(body_, mass);
}

void Rigidbody::setDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        log::error("Rigidbody on ", gameObject().path(), ": drag must be finite and at least 0, got ", drag);
        return;
    }
    drag_ = drag;
    // The world takes both drags in one call, so the unchanged angular drag is sent along.
    if (live()) system_->physicsWorld().setDrag(body_, drag_, angularDrag_);
}

void Rigidbody::setAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        log::error("Rigidbody on ", gameObject().path(), ": angular drag must be finite and at least 0, got ", drag);
        return;
    }
    angularDrag_ = drag;
    if (live()) system_->physicsWorld().setDrag(body_, drag_, angularDrag_);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (live()) system_->physicsWorld().setUseGravity(body_, on);
}

void Rigidbody::setKinematic(bool kinematic) {
    // Setting the current mode again returns early, so the world is not asked to switch the body
    // for nothing.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (live()) system_->physicsWorld().setKinematic(body_, kinematic);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetection mode) {
    detection_ = mode;
    if (live()) system_->physicsWorld().setCollisionDetection(body_, mode);
}

void Rigidbody::setConstraints(uint8_t constraints) {
    // Masks off bits outside kFreezeAll before storing, so the component and the world hold the
    // same valid set.
    constraints_.bits = constraints & kFreezeAll;
    if (live()) system_->physicsWorld().setConstraints(body_, constraints_.bits);
}

Vector3 Rigidbody::velocity() const { return live() ? system_->physicsWorld().velocity(body_) : Vector3{}; }

void Rigidbody::setVelocity(Vector3 v) {
    if (live()) system_->physicsWorld().setVelocity(body_, v);
}

Vector3 Rigidbody::angularVelocity() const {
    return live() ? system_->physicsWorld().angularVelocity(body_) : Vector3{};
}

void Rigidbody::setAngularVelocity(Vector3 v) {
    if (live()) system_->physicsWorld().setAngularVelocity(body_, v);
}

Vector3 Rigidbody::pointVelocity(Vector3 worldPoint) const {
    return live() ? system_->physicsWorld().pointVelocity(body_, worldPoint) : Vector3{};
}

Vector3 Rigidbody::position() const {
    if (!live()) return transform().position();
    // While a move is queued this reads its target and not the body's present pose. That lets two
    // moves combine: after movePosition({1, 0, 0}), moveRotation(q) reads {1, 0, 0} back here and
    // queues both, where the present pose would cancel the first move.
    return moveQueued_ ? movePosition_ : system_->physicsWorld().position(body_);
}

Quaternion Rigidbody::rotation() const {
    if (!live()) return transform().rotation();
    return moveQueued_ ? moveRotation_ : system_->physicsWorld().rotation(body_);
}

void Rigidbody::setPosition(Vector3 p) {
    if (!live()) return;
    // rotation() gives the queued target if a move is waiting, so the teleport takes that rotation
    // and not the body's present one.
    system_->teleport(*this, p, rotation());
}

void Rigidbody::setRotation(Quaternion q) {
    if (!live()) return;
    system_->teleport(*this, position(), q);
}

// Callers must check live() first, as system_ is used here without a test. Position and rotation
// are always queued as a pair, so a caller changing one passes the current value of the other.
void Rigidbody::queueMove(Vector3 p, Quaternion q) {
    movePosition_ = p;
    moveRotation_ = q;
    moveQueued_ = true;
    system_->physicsWorld().moveTo(body_, p, q);
}

void Rigidbody::movePosition(Vector3 p) {
    if (live()) queueMove(p, rotation());
}

void Rigidbody::moveRotation(Quaternion q) {
    if (live()) queueMove(position(), q);
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (live()) system_->physicsWorld().addForce(body_, force, mode);
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (live()) system_->physicsWorld().addForceAtPosition(body_, force, worldPoint, mode);
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    if (live()) system_->physicsWorld().addTorque(body_, torque, mode);
}

// A body that is not live reports false, so false alone does not mean that it is being simulated.
bool Rigidbody::isSleeping() const { return live() && system_->physicsWorld().isSleeping(body_); }

void Rigidbody::sleep() {
    if (live()) system_->physicsWorld().sleep(body_);
}

void Rigidbody::wakeUp() {
    if (live()) system_->physicsWorld().wakeUp(body_);
}

}  // namespace silk
