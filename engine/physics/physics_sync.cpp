// Keeping transforms and the physics world level: what code moved goes in before the step, what the
// step moved comes out after it. Nothing is searched: each body and collider remembers the transform
// version it last matched, and one comparison per component tells whether code moved it since.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/physics/components/spring_joint.h"

namespace silk {

namespace {

// Poses that differ only by rounding (a child's pose worked out again after its parent moved) are the
// same pose: resending it would rebuild a compound for nothing.
bool samePose(Vector3 p0, Quaternion q0, Vector3 p1, Quaternion q1) {
    return (p0 - p1).sqrLength() < 1e-10f && std::fabs(Quaternion::dot(q0, q1)) > 1.0f - 1e-7f;
}

}  // namespace

void PhysicsSystem::pullMoved() {
    for (Rigidbody* rb : bodies_) {
        const Transform& t = rb->transform();
        if (t.version() == rb->seenVersion_) continue;
        if (t.parent() != rb->seenParent_) updateNesting(*rb);
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (rb->isKinematic_) {
            world_.moveTo(rb->body_, p, q);
            rb->moveQueued_ = false;  // the transform has the last word
        } else {
            world_.teleport(rb->body_, p, q);
        }
        rb->seenVersion_ = t.version();
    }
    for (Collider* c : colliders_) {
        if (c->transform().version() != c->seenVersion_ || c->gameObject().layer() != c->seenLayer_) pullCollider(*c);
    }
}

void PhysicsSystem::pullCollider(Collider& c) {
    const Transform& t = c.transform();
    if (c.handle_.isNull()) {
        c.seenVersion_ = t.version();
        c.seenLayer_ = c.gameObject().layer();
        return;
    }
    if (c.gameObject().layer() != c.seenLayer_) {
        c.seenLayer_ = c.gameObject().layer();
        int layer = layerFor(c);
        if (layer != c.layer_) {
            world_.setLayer(c.handle_, layer);
            c.layer_ = layer;
        }
    }
    // Moved under another parent: it may belong to another body now.
    if (t.parent() != c.seenParent_) {
        c.seenParent_ = t.parent();
        if (!c.staticOnly()) moveToOwner(c, nearestBody(c.gameObject()));
    }
    Vector3 scale = t.lossyScale();
    if (scale != c.seenScale_) {
        world_.setShape(c.handle_, shapeFor(c, scale));
        c.seenScale_ = scale;
    }
    // A collider on its body's own object always sits at the body's origin.
    if (!c.owner_ || &c.owner_->gameObject() != &c.gameObject()) {
        Vector3 p;
        Quaternion q;
        poseFor(c, c.owner_, p, q);
        if (!samePose(p, q, c.placedPosition_, c.placedRotation_)) {
            world_.setColliderPose(c.handle_, p, q);
            c.placedPosition_ = p;
            c.placedRotation_ = q;
        }
    }
    c.seenVersion_ = t.version();
}

void PhysicsSystem::applyJoints() {
    if (joints_.empty()) return;
    // A joint configured here may not queue another, but take the list aside all the same.
    for (size_t i = 0; i < joints_.size(); ++i) {
        SpringJoint* j = joints_[i];
        j->queued_ = false;
        if (j->isActiveAndEnabled()) applyJoint(*j);
    }
    joints_.clear();
}

void PhysicsSystem::applyJoint(SpringJoint& j) {
    Rigidbody* own = nullptr;
    j.gameObject().forEachComponent<Rigidbody>([&](Rigidbody& rb) {
        if (!rb.body_.isNull()) own = &rb;
    });
    if (!own) {
        log::error("physics: the SpringJoint on ", j.gameObject().path(),
                   " needs an enabled Rigidbody on the same object; it does nothing");
        return;
    }
    Rigidbody* other = j.connectedBody_.get();
    // Tied to its own body, a spring would pull on nothing: it ties the body to the world instead.
    if (other == own) other = nullptr;
    if (other && other->body_.isNull()) {
        log::warning("physics: the SpringJoint on ", j.gameObject().path(), " is connected to the Rigidbody on ",
                     other->gameObject().path(), ", which is not active; it is tied to the world instead");
        other = nullptr;
    }
    SpringJointDesc d;
    d.body = own->body_;
    d.connectedBody = other ? other->body_ : BodyHandle{};
    d.anchor = j.anchor_;
    d.connectedAnchor = j.connectedAnchor_;
    // Worked out once and kept: changing the spring later must not move where it rests.
    d.autoConfigureConnectedAnchor = j.autoConfigure_ && (j.placeAnchor_ || j.joint_.isNull());
    d.spring = j.spring_;
    d.damper = j.damper_;
    d.minDistance = j.minDistance_;
    d.maxDistance = j.maxDistance_;
    d.enableCollision = j.enableCollision_;
    d.user = j.id().packed();
    if (!j.joint_.isNull() && world_.isValid(j.joint_)) world_.setSpringJoint(j.joint_, d);
    else j.joint_ = world_.createSpringJoint(d);
    if (j.joint_.isNull()) {
        log::error("physics: the SpringJoint on ", j.gameObject().path(), " could not be made");
        return;
    }
    j.placeAnchor_ = false;
    // Bones jointed without touching inside one outer body make one figure, whose bodies never meet:
    // a ragdoll's limbs keep out of each other's way, not only the jointed pairs. A tie between two
    // things (a web between two enemies) joins no figures.
    if (other && !d.enableCollision)
        if (Rigidbody* outer = outermostBody(own->gameObject()); outer && outer == outermostBody(other->gameObject())) {
            world_.setFigure(own->body_, outer->id().packed());
            world_.setFigure(other->body_, outer->id().packed());
        }
    if (d.autoConfigureConnectedAnchor) j.connectedAnchor_ = world_.springJoint(j.joint_).connectedAnchor;
}

void PhysicsSystem::pushPose(Rigidbody& rb, Vector3 position, Quaternion rotation) {
    Transform& t = rb.transform();
    t.setPositionAndRotation(position, rotation);
    rb.seenVersion_ = t.version();
    // Its colliders moved with it; they did not move against it.
    for (Collider* c : rb.colliders_) c->seenVersion_ = &c->transform() == &t ? rb.seenVersion_ : c->transform().version();
}

void PhysicsSystem::pushPoses() {
    for (const BodyPose& pose : world_.movedBodies()) {
        Rigidbody* rb = bodyOf(pose.user);
        if (!rb || rb->body_ != pose.body) continue;
        bool sent = rb->moveQueued_;
        rb->moveQueued_ = false;
        // A kinematic body only moves where its transform or a move call sent it.
        if (rb->isKinematic_ && !sent) continue;
        if (rb->nested_) {
            rb->pendingWrite_ = true;
            continue;
        }
        pushPose(*rb, pose.position, pose.rotation);
    }
    if (nested_.empty()) return;
    // Nested bodies after the ones above them: writing a parent moves its children's transforms, and a
    // child that did not move in the step must be put back where the simulation has it.
    if (nestedUnsorted_) {
        std::sort(nested_.begin(), nested_.end(), [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
        nestedUnsorted_ = false;
    }
    for (Rigidbody* rb : nested_) {
        bool moved = rb->pendingWrite_;
        rb->pendingWrite_ = false;
        if (!moved && (rb->isKinematic_ || rb->transform().version() == rb->seenVersion_)) continue;
        pushPose(*rb, world_.position(rb->body_), world_.rotation(rb->body_));
    }
}

}  // namespace silk
