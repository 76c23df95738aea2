/*
 * Ties a collider component to the physics system of its world: enabling looks the system up and
 * hands the component over, disabling gives it back. Setters store the value in the component
 * first and then pass it on, so a change made while the collider is out of the world is kept. The
 * accessors of Collision are defined here too.
 */
#include "engine/physics/components/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/components/rigidbody.h"

namespace silk {

SILK_COMPONENT(Collider);

void Collider::describe(Describe<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger_);
    d.field("center", &Collider::center_);
    d.field("friction", &Collider::friction_);
    d.field("bounciness", &Collider::bounciness_);
}

void Collider::onEnable() {
    system_ = &PhysicsSystem::of(world());
    system_->enableCollider(*this);
}

void Collider::onDisable() {
    if (system_) system_->disableCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    if (inWorld()) system_->physicsWorld().setTrigger(handle_, trigger);
}

void Collider::setCenter(Vector3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::setMaterial(float friction, float bounciness) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with negative friction.
    if (!(friction >= 0) || !std::isfinite(friction) || !std::isfinite(bounciness)) {
        log::error("Collider on ", gameObject().path(), ": friction must be finite and at least 0, got ", friction);
        return;
    }
    friction_ = friction;
    bounciness_ = clamp01(bounciness);
    if (inWorld()) system_->physicsWorld().setMaterial(handle_, friction_, bounciness_);
}

void Collider::shapeChanged() {
    // Tests the slot and not inWorld(), so a listed collider without a handle still gets its new
    // shape tried.
    if (system_ && slot_ >= 0) system_->reshape(*this);
}

ColliderBounds Collider::bounds() const {
    ColliderBounds b;
    if (!inWorld()) {
        // Out of the world the bounds shrink to a point: size() is zero, and contains() holds for
        // that position alone.
        b.min = b.max = transform().position();
        return b;
    }
    system_->physicsWorld().bounds(handle_, b.min, b.max);
    return b;
}

// ---- Collision

GameObject& Collision::gameObject() const { return collider->gameObject(); }

Transform& Collision::transform() const { return gameObject().transform(); }

const ContactPoint& Collision::contact(int i) const {
    // Static, so the reference returned for an empty contact list stays valid. With two contacts,
    // index 5 gives contacts[1] and index -1 gives contacts[0].
    static const ContactPoint none;
    if (contactCount <= 0) return none;
    return contacts[size_t(clamp(i, 0, contactCount - 1))];
}

}  // namespace silk
