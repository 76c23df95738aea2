/*
 * Keeps a spring's settings and hands the joint to the physics system whenever they change; the
 * simulated joint itself is not touched here. The setters store their value and end in changed(),
 * which queues the joint while it is enabled. A joint already queued is not added again, so
 * several setters in a row cost one entry. placeAnchor_ goes along as the request to work the
 * connected anchor out again.
 */
#include "engine/physics/components/spring_joint.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/components/rigidbody.h"

namespace silk {

SILK_COMPONENT(SpringJoint);

void SpringJoint::describe(Describe<SpringJoint>& d) {
    d.field("connectedBody", &SpringJoint::connectedBody_);
    d.field("anchor", &SpringJoint::anchor_);
    d.field("connectedAnchor", &SpringJoint::connectedAnchor_);
    d.field("autoConfigureConnectedAnchor", &SpringJoint::autoConfigure_);
    d.field("spring", &SpringJoint::spring_);
    d.field("damper", &SpringJoint::damper_);
    d.field("minDistance", &SpringJoint::minDistance_);
    d.field("maxDistance", &SpringJoint::maxDistance_);
    d.field("enableCollision", &SpringJoint::enableCollision_);
}

void SpringJoint::onEnable() {
    system_ = &PhysicsSystem::of(world());
    placeAnchor_ = true;
    system_->queueJoint(*this);
}

void SpringJoint::onDisable() {
    // system_ is still null if the joint was never enabled.
    if (system_) system_->dropJoint(*this);
}

void SpringJoint::changed(bool anchorsToo) {
    // Or-ed in, so setConnectedBody() followed by setSpring() keeps the anchor request that the
    // first call made.
    placeAnchor_ |= anchorsToo;
    if (system_ && isActiveAndEnabled()) system_->queueJoint(*this);
}

void SpringJoint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    changed(true);
}

void SpringJoint::setAnchor(Vector3 anchor) {
    anchor_ = anchor;
    changed(true);
}

void SpringJoint::setConnectedAnchor(Vector3 anchor) {
    connectedAnchor_ = anchor;
    changed(false);
}

void SpringJoint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    changed(on);
}

void SpringJoint::setSpring(float spring) {
    spring_ = spring;
    changed(false);
}

void SpringJoint::setDamper(float damper) {
    damper_ = damper;
    changed(false);
}

void SpringJoint::setMinDistance(float distance) {
    minDistance_ = distance;
    changed(false);
}

void SpringJoint::setMaxDistance(float distance) {
    maxDistance_ = distance;
    changed(false);
}

void SpringJoint::setEnableCollision(bool on) {
    enableCollision_ = on;
    changed(false);
}

}  // namespace silk
