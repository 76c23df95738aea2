// Components coming and going: bodies, which collider belongs to which body, and queued joints.
// Everything here runs when a component is enabled or disabled, never per step, so walking an
// object's own subtree is fine.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/physics/components/spring_joint.h"

namespace silk {

// The item remembers its own index, which lets removeFrom() take it out without a search.
template <class T> void PhysicsSystem::addTo(std::vector<T*>& list, T& item) {
    item.slot_ = int(list.size());
    list.push_back(&item);
}

// Fills the gap with the last item, so removal takes constant time but does not keep the list's
// order. Removing b from [a, b, c, d] leaves [a, d, c], with d now in slot 1. An item that is in
// no list has slot -1 and is left alone, so a second removal does nothing.
template <class T> void PhysicsSystem::removeFrom(std::vector<T*>& list, T& item) {
    if (item.slot_ < 0) return;
    T* last = list.back();
    list[size_t(item.slot_)] = last;
    last->slot_ = item.slot_;
    list.pop_back();
    // Must come last: when the item is itself the last one, the line that updates last->slot_ has
    // just written its old index back.
    item.slot_ = -1;
}

// Starts at the object itself and climbs to the root. A Rigidbody without a body in the world
// (disabled, or refused at creation) is passed over, so its colliders go to the next body up.
Rigidbody* PhysicsSystem::nearestBody(const GameObject& from) const {
    static const TypeInfo& type = TypeInfo::of<Rigidbody>();
    for (const Transform* t = &from.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (c->type().isA(type) && !static_cast<Rigidbody*>(c.get())->body_.isNull())
                return static_cast<Rigidbody*>(c.get());
    return nullptr;
}

Rigidbody* PhysicsSystem::outermostBody(const GameObject& from) const {
    Rigidbody* outer = nullptr;
    for (const Transform* t = &from.transform(); t; t = t->parent())
        t->gameObject().forEachComponent<Rigidbody>([&](Rigidbody& rb) {
            // Each body found further up replaces the one before, so the last one kept is nearest
            // the root.
            if (!rb.body_.isNull()) outer = &rb;
        });
    return outer;
}

int PhysicsSystem::layerFor(const Collider& c) const {
    int layer = c.gameObject().layer();
    if (layer >= 0 && layer < settings().layerCount()) return layer;
    log::error("physics: ", c.gameObject().path(), " is on layer ", layer, ", which the physics settings do not have (",
               settings().layerCount(), " layers); its collider uses layer 0");
    return 0;
}

ColliderShape PhysicsSystem::shapeFor(const Collider& c, Vector3 scale) const {
    ColliderShape s = c.buildShape();
    s.center = c.center_;
    s.scale = scale;
    return s;
}

// Gives the pose in the form the world wants it: world space without an owner, relative to the
// body with one. It reads the transforms, not the simulated poses.
void PhysicsSystem::poseFor(const Collider& c, const Rigidbody* owner, Vector3& position, Quaternion& rotation) const {
    const Transform& t = c.transform();
    if (!owner) {
        position = t.position();
        rotation = t.rotation();
        return;
    }
    // On the body's own object there is no offset to work out.
    if (&owner->gameObject() == &c.gameObject()) {
        position = {};
        rotation = {};
        return;
    }
    const Transform& bt = owner->transform();
    Quaternion inv = Quaternion::inverse(bt.rotation());
    // The difference is turned back into the body's axes. For an unrotated body at (10, 0, 0), a
    // collider at (12, 1, 0) gets (2, 1, 0).
    position = inv * (t.position() - bt.position());
    rotation = (inv * t.rotation()).normalized();
}

void PhysicsSystem::placeCollider(Collider& c, Rigidbody* owner) {
    const Transform& t = c.transform();
    Vector3 scale = t.lossyScale();
    ColliderDesc d;
    d.shape = shapeFor(c, scale);
    d.body = owner ? owner->body_ : BodyHandle{};
    poseFor(c, owner, d.position, d.rotation);
    d.layer = layerFor(c);
    d.isTrigger = c.isTrigger_;
    d.friction = c.friction_;
    d.bounciness = c.bounciness_;
    // The component's id rather than its address; colliderOf() turns it back into a component, or
    // null, when a hit or contact comes in.
    d.user = c.id().packed();
    c.handle_ = world_.createCollider(d);
    // The collider keeps its slot with a null handle, which is how reshape() knows to try again
    // after a change.
    if (c.handle_.isNull()) {
        log::error("physics: the ", c.type().name, " on ", c.gameObject().path(), " is left out of the physics world");
        return;
    }
    // Set only once the collider exists, so a refused one does not end up in the body's list.
    c.owner_ = owner;
    if (owner) owner->colliders_.push_back(&c);
    c.seenParent_ = t.parent();
    c.seenScale_ = scale;
    // The object's own layer number, while layer_ holds the one really used. With 32 layers, an
    // object on layer 40 has seenLayer_ 40 and layer_ 0.
    c.seenLayer_ = c.gameObject().layer();
    c.layer_ = d.layer;
    c.placedPosition_ = d.position;
    c.placedRotation_ = d.rotation;
    c.seenVersion_ = t.version();
}

// Changes the body a collider hangs on while keeping its handle. The two colliders_ lists, owner_
// and the remembered pose have to change together with the world's attachment.
void PhysicsSystem::moveToOwner(Collider& c, Rigidbody* owner) {
    if (c.owner_ == owner || c.handle_.isNull()) return;
    if (c.owner_) std::erase(c.owner_->colliders_, &c);
    Vector3 p;
    Quaternion q;
    poseFor(c, owner, p, q);
    if (owner) world_.attach(c.handle_, owner->body_, p, q);
    else world_.detach(c.handle_, p, q);
    c.owner_ = owner;
    if (owner) owner->colliders_.push_back(&c);
    c.placedPosition_ = p;
    c.placedRotation_ = q;
    c.seenParent_ = c.transform().parent();
    c.seenVersion_ = c.transform().version();
}

void PhysicsSystem::enableCollider(Collider& c) {
    // The slot is tested as well as the handle, because a collider whose shape was refused is
    // registered without a handle and must not be listed twice.
    if (!c.handle_.isNull() || c.slot_ >= 0) return;
    Rigidbody* owner = nearestBody(c.gameObject());
    if (owner && c.staticOnly()) {
        log::warning("physics: the ", c.type().name, " on ", c.gameObject().path(),
                     " can only be static: the Rigidbody on ", owner->gameObject().path(),
                     " does not carry it, it follows its transform between steps as a static collider");
        owner = nullptr;
    }
    // Listed before it is placed, so it stays known to the system even if the world refuses its
    // shape.
    addTo(colliders_, c);
    placeCollider(c, owner);
}

void PhysicsSystem::disableCollider(Collider& c) {
    removeFrom(colliders_, c);
    if (c.owner_) std::erase(c.owner_->colliders_, &c);
    c.owner_ = nullptr;
    if (!c.handle_.isNull()) world_.destroyCollider(c.handle_);
    // A null handle no longer equals the one in a contact event or ray hit, so what was recorded
    // earlier is not delivered to this collider.
    c.handle_ = {};
}

void PhysicsSystem::reshape(Collider& c) {
    // No slot means it is not enabled; enableCollider() will build the shape from the current
    // settings.
    if (c.slot_ < 0) return;
    if (c.handle_.isNull()) {
        // Its shape was unusable when it was enabled; it may be usable now.
        Rigidbody* owner = c.staticOnly() ? nullptr : nearestBody(c.gameObject());
        placeCollider(c, owner);
        return;
    }
    Vector3 scale = c.transform().lossyScale();
    world_.setShape(c.handle_, shapeFor(c, scale));
    c.seenScale_ = scale;
}

// Keeps nested_, the list of bodies with another body above them, and each body's depth up to
// date. Depth counts all ancestors, with or without a body: a root has 0, its grandchild 2. When
// neither value changed, the list keeps its order and is not marked for sorting.
void PhysicsSystem::updateNesting(Rigidbody& rb) {
    const Transform* parent = rb.transform().parent();
    rb.seenParent_ = parent;
    bool nested = parent && nearestBody(parent->gameObject()) != nullptr;
    int depth = 0;
    for (const Transform* t = parent; t; t = t->parent()) ++depth;
    if (nested == rb.nested_ && depth == rb.depth_) return;
    rb.depth_ = depth;
    if (nested != rb.nested_) {
        if (nested) nested_.push_back(&rb);
        else std::erase(nested_, &rb);
        rb.nested_ = nested;
    }
    nestedUnsorted_ = true;
}

void PhysicsSystem::enableBody(Rigidbody& rb) {
    if (!rb.body_.isNull()) return;
    const Transform& t = rb.transform();
    BodyDesc d;
    d.position = t.position();
    d.rotation = t.rotation();
    // Written as a negated comparison so that NaN is caught too: NaN > 0 is false. The drag test
    // below works the same way.
    if (!(rb.mass_ > 0) || !std::isfinite(rb.mass_)) {
        log::error("physics: the Rigidbody on ", rb.gameObject().path(), " has mass ", rb.mass_,
                   "; a mass must be above 0, so it gets 1");
        rb.mass_ = 1;
    }
    if (!(rb.drag_ >= 0) || !(rb.angularDrag_ >= 0) || !std::isfinite(rb.drag_) || !std::isfinite(rb.angularDrag_)) {
        log::error("physics: the Rigidbody on ", rb.gameObject().path(), " has drag ", rb.drag_, " and angular drag ",
                   rb.angularDrag_, "; drags must be finite and at least 0, so they get 0 and 0.05");
        rb.drag_ = 0;
        rb.angularDrag_ = 0.05f;
    }
    d.mass = rb.mass_;
    d.isKinematic = rb.isKinematic_;
    d.useGravity = rb.useGravity_;
    d.collisionDetection = rb.detection_;
    d.constraints = rb.constraints_.bits;
    d.drag = rb.drag_;
    d.angularDrag = rb.angularDrag_;
    d.user = rb.id().packed();
    rb.body_ = world_.createBody(d);
    if (rb.body_.isNull()) {
        log::error("physics: the Rigidbody on ", rb.gameObject().path(), " is left out of the physics world");
        return;
    }
    // Only a body that the world accepted is listed, so disableBody() can tell from the handle
    // alone whether there is anything to undo.
    addTo(bodies_, rb);
    rb.moveQueued_ = false;
    rb.pendingWrite_ = false;
    rb.seenVersion_ = t.version();
    updateNesting(rb);

    // Colliders already in the world below it that now belong to it rather than to a body further up
    // (or to none); bodies below it now have one above them.
    // The lists are the system's own, kept for their capacity: a body switched on and off in play
    // (a web's end, a prop) finds its subtree without allocating.
    std::vector<Component*>& found = scratch_;
    found.clear();
    rb.gameObject().getComponentsInChildren(TypeInfo::of<Collider>(), false, found);
    for (Component* each : found) {
        auto* c = static_cast<Collider*>(each);
        // Needs body_ set above, as nearestBody() passes over bodies without one. Colliders under
        // a deeper body have that one as nearest and stay with it.
        if (!c->handle_.isNull() && !c->staticOnly() && nearestBody(c->gameObject()) == &rb) moveToOwner(*c, &rb);
    }
    found.clear();
    rb.gameObject().getComponentsInChildren(TypeInfo::of<Rigidbody>(), false, found);
    for (Component* each : found) {
        auto* other = static_cast<Rigidbody*>(each);
        if (other != &rb && !other->body_.isNull()) updateNesting(*other);
    }
    found.clear();
    rb.gameObject().forEachComponent<SpringJoint>([&](SpringJoint& j) {
        if (j.isActiveAndEnabled()) {
            // The body may come back in another place, so the connected anchor may be worked out
            // afresh.
            j.placeAnchor_ = true;
            queueJoint(j);
        }
    });
}

void PhysicsSystem::disableBody(Rigidbody& rb) {
    if (rb.body_.isNull()) return;
    removeFrom(bodies_, rb);
    if (rb.nested_) std::erase(nested_, &rb);
    rb.nested_ = false;
    rb.moveQueued_ = false;
    // Its joints go with the body; they come back with it.
    rb.gameObject().forEachComponent<SpringJoint>([](SpringJoint& j) { j.joint_ = {}; });

    // Copied aside rather than moved, so the body keeps its list's capacity for when it comes back.
    std::vector<Collider*>& attached = detached_;
    // The copy is needed because the list is cleared here while its colliders still have to be
    // handed on below.
    attached.assign(rb.colliders_.begin(), rb.colliders_.end());
    rb.colliders_.clear();
    // The world keeps a gone body's colliders, static where they are.
    world_.destroyBody(rb.body_);
    // Must be null before the nearestBody() calls below, or they would find this same body again.
    rb.body_ = {};
    // Done before the early return, so that disableCollider() does not reach for this body's list
    // later.
    for (Collider* c : attached) c->owner_ = nullptr;
    // A whole subtree going inactive takes its colliders out right after; nothing to hand on then.
    if (!rb.gameObject().activeInHierarchy()) return;
    for (Collider* c : attached) {
        c->owner_ = nullptr;
        Rigidbody* owner = nearestBody(c->gameObject());
        if (owner) moveToOwner(*c, owner);
        else {
            // With no other body to take it, the collider stays where the simulation left it, and
            // that world pose replaces the body-relative one remembered so far.
            c->placedPosition_ = world_.colliderPosition(c->handle_);
            c->placedRotation_ = world_.colliderRotation(c->handle_);
            c->seenVersion_ = c->transform().version();
        }
    }
    scratch_.clear();
    rb.gameObject().getComponentsInChildren(TypeInfo::of<Rigidbody>(), false, scratch_);
    for (Component* found : scratch_) {
        auto* other = static_cast<Rigidbody*>(found);
        // Bodies below may have lost the only body above them, or still have one further up;
        // updateNesting() looks again for each.
        if (other != &rb && !other->body_.isNull()) updateNesting(*other);
    }
}

void PhysicsSystem::teleport(Rigidbody& rb, Vector3 position, Quaternion rotation) {
    if (rb.body_.isNull()) return;
    world_.teleport(rb.body_, position, rotation);
    // A move still waiting from movePosition() or moveRotation() is dropped, or the next step
    // would take the body away from its new place.
    rb.moveQueued_ = false;
    pushPose(rb, position, rotation);
}

void PhysicsSystem::queueJoint(SpringJoint& j) {
    // The flag stands for being in joints_, so a joint is listed at most once however often it
    // changes before a step.
    if (j.queued_) return;
    j.queued_ = true;
    joints_.push_back(&j);
}

void PhysicsSystem::dropJoint(SpringJoint& j) {
    // joints_ holds plain pointers, so a joint going away must take itself out.
    if (j.queued_) std::erase(joints_, &j);
    j.queued_ = false;
    // The joint may already have gone along with a body, leaving a handle that no longer resolves.
    if (!j.joint_.isNull() && world_.isValid(j.joint_)) world_.destroyJoint(j.joint_);
    j.joint_ = {};
}

}  // namespace silk
