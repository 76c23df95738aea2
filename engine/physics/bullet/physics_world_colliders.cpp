// Colliders: building their shapes, putting them into the world, and editing them at run time.

#include <cmath>

#include "engine/physics/bullet/world_impl.h"

namespace silk {

namespace {

constexpr float kMinExtent = 1e-4f;  // a zero-sized collider still needs a shape Bullet can handle
// Slot 0 is a real collider here, so "none" has to be a value no slot reaches.
constexpr uint32_t kNoCollider = UINT32_MAX;

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// size is the full edge length on each axis; buildShape halves it for Bullet.
ColliderShape ColliderShape::box(Vector3 size, Vector3 center) {
    ColliderShape s;
    s.type = ShapeType::Box;
    s.size = size;
    s.center = center;
    return s;
}

ColliderShape ColliderShape::sphere(float radius, Vector3 center) {
    ColliderShape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// height is the whole length including both round ends, and direction picks the long axis. Neither
// is checked until buildShape.
ColliderShape ColliderShape::capsule(float radius, float height, int direction, Vector3 center) {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    s.center = center;
    return s;
}

// The mesh is shared, not copied, at this point; buildShape copies the triangles it needs.
ColliderShape ColliderShape::triangleMesh(std::shared_ptr<const TriangleMesh> mesh) {
    ColliderShape s;
    s.type = ShapeType::Mesh;
    s.mesh = std::move(mesh);
    return s;
}

namespace {

// Whether two shapes would build the same Bullet shape (where it sits is not part of it).
bool sameGeometry(const ColliderShape& a, const ColliderShape& b) {
    // Meshes are ruled out, so they are built afresh. The comparison is exact and includes fields
    // a type does not use, such as a sphere's size; a needless mismatch costs one rebuild and
    // nothing else.
    return a.type == b.type && a.type != ShapeType::Mesh && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.scale == b.scale;
}

}  // namespace

// Turns a description into a Bullet shape plus the data it points at, and returns null, with an
// error logged, if the description cannot be used. Callers build first and change the collider
// afterwards, so a refusal leaves things as they were.
std::unique_ptr<PhysicsWorld::Impl::Geometry> PhysicsWorld::Impl::buildShape(const ColliderShape& s, int layer) const {
    if (!finite(s.center) || !finite(s.size) || !finite(s.scale) || !std::isfinite(s.radius) ||
        !std::isfinite(s.height)) {
        log::error("physics: collider shape has a size, centre or scale that is not a finite number");
        return nullptr;
    }
    if (s.size.x < 0 || s.size.y < 0 || s.size.z < 0 || s.radius < 0 || s.height < 0)
        log::warning("physics: collider shape has a negative size; its magnitude is used");
    // Box, sphere and capsule are symmetric, so a mirrored scale has the same shape as its
    // magnitude. The mesh case uses the signed scale.
    Vector3 scale = absolute(s.scale);
    auto g = std::make_unique<Geometry>();
    switch (s.type) {
        case ShapeType::Box: {
            Vector3 half = Vector3::scale(absolute(s.size), scale) * 0.5f;
            // Keeps a flat box from having a zero half extent, which Bullet cannot handle well.
            half = Vector3::max(half, {kMinExtent, kMinExtent, kMinExtent});
            // For a box of 2 x 0.1 x 4 the half extents are 1, 0.05 and 2, so thinnest is 0.05 and
            // the margin becomes 0.005 instead of 0.04.
            float thinnest = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet rounds a box's edges by its margin; keep that small against thin walls.
            box->setMargin(std::min(btScalar(0.04), btScalar(thinnest * 0.1f)));
            // The largest ball that fits inside, which applyDetection uses for the swept test.
            g->innerRadius = thinnest;
            g->shape = std::move(box);
            break;
        }
        case ShapeType::Sphere: {
            // A sphere cannot be stretched, so it takes the largest axis: radius 0.5 under scale
            // (1, 2, 1) becomes 1.
            float r = std::max(kMinExtent, std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z}));
            g->shape = std::make_unique<btSphereShape>(r);
            g->innerRadius = r;
            break;
        }
        case ShapeType::Capsule: {
            // Checked before direction is used as an index into scale below.
            if (s.direction < 0 || s.direction > 2) {
                log::error("physics: capsule direction must be 0 (X), 1 (Y) or 2 (Z), got ", s.direction);
                return nullptr;
            }
            int a = s.direction;
            // The radius follows the larger of the two axes across the capsule. For direction 1
            // (Y) these are (1 + 1) % 3 = 2 and (1 + 2) % 3 = 0, so Z and X.
            float cross = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
            float r = std::max(kMinExtent, std::fabs(s.radius) * cross);
            float h = std::fabs(s.height) * scale[a];
            // Bullet counts only the straight part between the caps: height 2 with radius 0.5
            // leaves 1. A height below twice the radius leaves 0, which is a sphere.
            float cylinder = std::max(0.0f, h - 2 * r);
            if (a == 0) g->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (a == 1) g->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else g->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            g->innerRadius = r;
            break;
        }
        case ShapeType::Mesh: {
            const TriangleMesh* mesh = s.mesh.get();
            if (!mesh || mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
                log::error("physics: mesh collider needs a mesh with whole triangles (", mesh ? mesh->indices.size() : 0,
                           " indices)");
                return nullptr;
            }
            // Bullet reads vertices through these indices without checking them, so one past the
            // end would read outside the array.
            for (uint32_t i : mesh->indices) {
                if (i >= mesh->vertices.size()) {
                    log::error("physics: mesh collider index ", i, " is past its ", mesh->vertices.size(), " vertices");
                    return nullptr;
                }
            }
            // Bullet's vertex array keeps pointers, not copies. The Geometry therefore owns its
            // own arrays in the types Bullet is told about, and they must not be resized while the
            // shape lives.
            g->indices.assign(mesh->indices.begin(), mesh->indices.end());
            g->vertices.reserve(mesh->vertices.size() * 3);
            for (Vector3 v : mesh->vertices) {
                if (!finite(v)) {
                    log::error("physics: mesh collider has a vertex that is not a finite number");
                    return nullptr;
                }
                // The centre is added before scaling: vertex x = 1 with centre x = 1 and scale 2
                // lands at 4. colliderLocal leaves the centre out for meshes, or it would count
                // twice.
                Vector3 p = Vector3::scale(v + s.center, s.scale);
                g->vertices.insert(g->vertices.end(), {p.x, p.y, p.z});
            }
            g->array = std::make_unique<btTriangleIndexVertexArray>(
                int(g->indices.size() / 3), g->indices.data(), int(3 * sizeof(int)), int(mesh->vertices.size()),
                g->vertices.data(), int(3 * sizeof(btScalar)));
            // The search tree is built from the vertices right here, so they have to be complete
            // and finite by now.
            g->shape = std::make_unique<btBvhTriangleMeshShape>(g->array.get(), true);
            break;
        }
    }
    // childShapesMayMeet reads the layer bit and mask from the shape itself, because inside a
    // compound it has no collider to ask.
    g->shape->setUserIndex(int(LayerMask(1) << layer));
    g->shape->setUserIndex2(int(settings.collisionMask(layer)));
    return g;
}

// Has to run whenever a collider's layer or its layer's mask changes, or the child test would go
// on using the old rule.
void PhysicsWorld::Impl::updateShapeFilterBits(Collider& c) {
    if (!c.btShape()) return;
    c.btShape()->setUserIndex(int(LayerMask(1) << c.layer));
    c.btShape()->setUserIndex2(int(settings.collisionMask(c.layer)));
}

// The pose of the shape relative to the body, or to the world for a collider without one, since
// position and rotation are kept in that frame.
btTransform PhysicsWorld::Impl::colliderLocal(const Collider& c) const {
    // A mesh has its centre baked into the vertices.
    Vector3 centre = c.shape.type == ShapeType::Mesh ? Vector3{} : Vector3::scale(c.shape.center, c.shape.scale);
    // The centre is applied inside the rotation, so it turns with the collider: centre x = 1 with
    // a turn of 90 degrees about Z puts the shape at y = 1.
    return toBt(c.position, c.rotation) * btTransform(btQuaternion::getIdentity(), toBt(centre));
}

// Brings Bullet in line with the collider's current fields, whatever they were before. Static
// colliders and triggers get an object of their own; a solid on a body becomes part of that body's
// shape. Call it after changing the fields.
void PhysicsWorld::Impl::place(uint32_t slot) {
    Collider& c = colliders[slot];
    // Removed first even if it goes straight back, so that its pairs are formed and judged anew.
    if (c.objectInWorld) {
        world->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
    bool solidOnBody = c.body && !c.trigger;
    if (c.enabled && c.btShape() && !solidOnBody) {
        // The object is kept between placements and filled in again each time.
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& obj = *c.object;
        obj.setCollisionShape(c.btShape());
        // infoOf and colliderOf find the collider again through these two numbers.
        obj.setUserIndex(int(slot));
        obj.setUserIndex2(c.trigger ? kTriggerObject : kStaticObject);
        // A trigger on a body moves with it, so it may not be marked static; syncTriggers is what
        // carries it along.
        int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // The pair is still found and reported, but the solver does not push anything apart.
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj.setCollisionFlags(flags);
        obj.setFriction(c.friction);
        obj.setRestitution(c.bounciness);
        obj.setWorldTransform(c.body ? bodyPose(bodies[c.body - 1]) * colliderLocal(c) : colliderLocal(c));
        // Triggers never sleep, so a sleeping body inside one keeps reporting it; static solids sleep
        // so that sleeping bodies resting on them cost nothing.
        obj.forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world->addCollisionObject(&obj, int(LayerMask(1) << c.layer), int(settings.collisionMask(c.layer)));
        c.objectInWorld = true;
    }
    // Needed for triggers as well as solids, since the body counts its enabled triggers during the
    // rebuild.
    if (c.body) rebuildBodyShape(c.body - 1);
}

// Unlike place(), this leaves the owning body alone, so a caller can change the owner and its list
// before rebuilding once. A solid on a body has no object here, and nothing happens.
void PhysicsWorld::Impl::unplace(uint32_t slot) {
    Collider& c = colliders[slot];
    if (c.objectInWorld) {
        world->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
}

// Worked out from the shape and pose, not from the broadphase, so it also holds for a disabled
// collider. Without a shape the box shrinks to the collider's position.
void PhysicsWorld::Impl::colliderAabb(const Collider& c, btVector3& min, btVector3& max) const {
    if (!c.btShape()) {
        min = max = toBt(c.position);
        return;
    }
    btTransform t = c.body ? bodyPose(bodies[c.body - 1]) * colliderLocal(c) : colliderLocal(c);
    c.btShape()->getAabb(t, min, max);
}

// Finds the collider slot behind a Bullet hit. Static and trigger objects name it directly; a body
// with one solid needs no child index; a compound uses the index, then the point near, then its
// first child.
uint32_t PhysicsWorld::Impl::colliderOf(const btCollisionObject* obj, int childIndex, const btVector3* near) const {
    int kind = obj->getUserIndex2();
    if (kind == kStaticObject || kind == kTriggerObject) return uint32_t(obj->getUserIndex());
    if (kind != kBodyObject) return kNoCollider;
    const Body& b = bodies[uint32_t(obj->getUserIndex())];
    if (b.single) return b.single - 1;
    if (b.children.empty()) return kNoCollider;
    // The range check matters because Bullet passes -1, or a number that is not a child of this
    // compound, for some contacts.
    if (childIndex >= 0 && size_t(childIndex) < b.children.size()) return b.children[size_t(childIndex)];
    if (!near) return b.children[0];
    // No child named (a swept contact): take the child whose box is closest to the point.
    uint32_t best = b.children[0];
    btScalar bestDistance = BT_LARGE_FLOAT;
    for (size_t i = 0; i < b.children.size(); ++i) {
        btVector3 mn, mx;
        b.compound->getChildShape(int(i))->getAabb(obj->getWorldTransform() * b.compound->getChildTransform(int(i)), mn, mx);
        // Clamping the point into the box gives the nearest point of the box. For a box from 0 to
        // 1 and a point at 1.5 this is 1, at squared distance 0.25; a point inside gives 0.
        btVector3 closest = *near;
        closest.setMax(mn);
        closest.setMin(mx);
        btScalar d = (closest - *near).length2();
        // On a tie the earlier child wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = b.children[i];
        }
    }
    return best;
}

// ---- public

ColliderHandle PhysicsWorld::createCollider(const ColliderDesc& d) {
    Impl& I = *impl_;
    Impl::Body* owner = nullptr;
    // A null handle asks for a static collider, while a stale one is an error and must not quietly
    // turn into a static one.
    if (!d.body.isNull() && !(owner = I.body(d.body, "createCollider"))) return {};
    if (d.layer < 0 || d.layer >= I.settings.layerCount()) {
        log::error("physics: createCollider: no layer ", d.layer);
        return {};
    }
    // Mesh shapes have no volume to take an inertia from, and Bullet supports them for static
    // objects only.
    if (d.shape.type == ShapeType::Mesh && owner) {
        log::error("physics: createCollider: a mesh collider can only be static; it cannot ride on a body");
        return {};
    }
    if (!finite(d.position) || !std::isfinite(d.rotation.x) || !std::isfinite(d.rotation.w)) {
        log::error("physics: createCollider: position and rotation must be finite numbers");
        return {};
    }
    std::unique_ptr<Impl::Geometry> geometry;
    if (!I.freeColliders.empty()) {
        // Looks at the back of the free list, the very slot taken below, so a shape kept there by
        // destroyCollider is reused in place.
        Impl::Collider& free = I.colliders[I.freeColliders.back()];
        if (free.spare && free.spareLayer == d.layer && sameGeometry(free.spareShape, d.shape)) geometry = std::move(free.spare);
    }
    if (!geometry) geometry = I.buildShape(d.shape, d.layer);
    // Checked before a slot is taken, so a failed build leaves both lists unchanged.
    if (!geometry) return {};

    uint32_t slot;
    if (!I.freeColliders.empty()) {
        slot = I.freeColliders.back();
        I.freeColliders.pop_back();
    } else {
        slot = uint32_t(I.colliders.size());
        I.colliders.emplace_back();
    }
    Impl::Collider& c = I.colliders[slot];
    c.alive = true;
    // Keeps events recorded for the slot's previous collider from being matched to this one.
    ++c.epoch;
    c.shape = d.shape;
    c.position = d.position;
    c.rotation = d.rotation;
    c.layer = d.layer;
    c.trigger = d.isTrigger;
    c.enabled = d.enabled;
    c.friction = d.friction;
    c.bounciness = clamp01(d.bounciness);
    c.user = d.user;
    c.body = owner ? d.body.index : 0;
    c.geometry = std::move(geometry);
    // Must come before place(), because the rebuild it triggers reads the body's list.
    if (owner) owner->colliders.push_back(slot);
    I.place(slot);
    // On a body the rebuild wakes the owner. A static collider has no owner, so sleeping bodies
    // where it appears are woken instead.
    if (!owner) {
        btVector3 mn, mx;
        I.colliderAabb(c, mn, mx);
        I.wakeAround(mn, mx);
    }
    return I.colliderHandle(slot);
}

void PhysicsWorld::destroyCollider(ColliderHandle h) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "destroyCollider");
    if (!c) return;
    uint32_t slot = h.index - 1;
    btVector3 mn, mx;
    // Taken while the collider still has its shape and owner; it is needed at the end to wake what
    // rested on it.
    I.colliderAabb(*c, mn, mx);
    I.unplace(slot);
    // Runs while the collider is still alive and its owner is still known.
    I.endContacts(*c);
    uint32_t owner = c->body;
    c->alive = false;
    c->enabled = false;
    c->body = 0;
    if (owner) {
        auto& list = I.bodies[owner - 1].colliders;
        // Off the list first, so that the rebuild gives the body a shape without this collider.
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        I.rebuildBodyShape(owner - 1);
    }
    // The body no longer points at the shape, so it can go, or wait in the slot for the same one.
    c->spare.reset();
    // A mesh is not kept, because sameGeometry would refuse to reuse it.
    if (c->geometry && c->shape.type != ShapeType::Mesh) {
        c->spare = std::move(c->geometry);
        c->spareShape = c->shape;
        c->spareLayer = c->layer;
    }
    c->geometry.reset();
    c->object.reset();
    // Lets go of a shared mesh now rather than when the slot is used again.
    c->shape = ColliderShape{};
    // Makes existing handles stale before the slot can be handed out again.
    ++c->generation;
    I.freeColliders.push_back(slot);
    I.wakeAround(mn, mx);
}

bool PhysicsWorld::isValid(ColliderHandle h) const { return impl_->collider(h, nullptr) != nullptr; }

bool PhysicsWorld::isEnabled(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "isEnabled");
    return c && c->enabled;
}

// Disabling keeps the collider, its shape and its place on the body; place() merely leaves it out
// of Bullet. The box does not depend on enabled, so one wake covers both directions.
void PhysicsWorld::setEnabled(ColliderHandle h, bool enabled) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "setEnabled");
    if (!c || c->enabled == enabled) return;
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    c->enabled = enabled;
    // Ended before the object leaves the world.
    if (!enabled) I.endContacts(*c);
    I.place(h.index - 1);
    I.wakeAround(mn, mx);
}

bool PhysicsWorld::isTrigger(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "isTrigger");
    return c && c->trigger;
}

void PhysicsWorld::setTrigger(ColliderHandle h, bool trigger) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "setTrigger");
    if (!c || c->trigger == trigger) return;
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    c->trigger = trigger;
    // Contacts made as a solid do not carry over to a trigger, or the other way round, so they end
    // here.
    I.endContacts(*c);
    // Handles both directions on a body: a new trigger gets its own object and drops out of the
    // body's shape, and a new solid does the reverse.
    I.place(h.index - 1);
    I.wakeAround(mn, mx);
}

// A bad handle gives a reference to a default shape. A good one gives a reference into the
// collider, so what it shows changes with setShape and is reset by destroyCollider.
const ColliderShape& PhysicsWorld::shape(ColliderHandle h) const {
    static const ColliderShape none;
    const Impl::Collider* c = impl_->collider(h, "shape");
    return c ? c->shape : none;
}

void PhysicsWorld::setShape(ColliderHandle h, const ColliderShape& shape) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "setShape");
    if (!c) return;
    if (shape.type == ShapeType::Mesh && c->body) {
        log::error("physics: setShape: a mesh collider can only be static; it cannot ride on a body");
        return;
    }
    std::unique_ptr<Impl::Geometry> geometry = I.buildShape(shape, c->layer);
    // The collider keeps its old shape if the new one cannot be built.
    if (!geometry) return;
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    // Every collider owns its shape, so resizing one never resizes another; the old shape stays
    // alive until nothing in Bullet points at it.
    std::unique_ptr<Impl::Geometry> old = std::move(c->geometry);
    c->geometry = std::move(geometry);
    c->shape = shape;
    // Moves Bullet over to the new shape while the old one is still held by the local above.
    I.place(h.index - 1);
    I.wakeAround(mn, mx);
    // The box is taken again because a bigger shape may reach bodies the old one did not, and a
    // smaller one may leave bodies unsupported in the old box.
    I.colliderAabb(*c, mn, mx);
    I.wakeAround(mn, mx);
}

int PhysicsWorld::layer(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "layer");
    return c ? c->layer : 0;
}

void PhysicsWorld::setLayer(ColliderHandle h, int layer) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "setLayer");
    if (!c || c->layer == layer) return;
    if (layer < 0 || layer >= I.settings.layerCount()) {
        log::error("physics: setLayer: no layer ", layer);
        return;
    }
    c->layer = layer;
    // The shape's own bits come first, then place() so that the broadphase judges the pairs again.
    I.updateShapeFilterBits(*c);
    I.place(h.index - 1);
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    I.wakeAround(mn, mx);
}

// The pose is relative to the body for an attached collider and in world space otherwise, as in
// colliderLocal.
void PhysicsWorld::setColliderPose(ColliderHandle h, Vector3 p, Quaternion q) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "setColliderPose");
    if (!c) return;
    if (!finite(p) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        log::error("physics: setColliderPose: position and rotation must be finite numbers");
        return;
    }
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    c->position = p;
    c->rotation = q;
    uint32_t slot = h.index - 1;
    // A solid on a body has no object to move: its pose is part of the body's shape, and for a
    // single solid it is the offset, so the body is rebuilt.
    if (c->body && !c->trigger) {
        I.rebuildBodyShape(c->body - 1);
    } else if (c->objectInWorld) {
        c->object->setWorldTransform(c->body ? I.bodyPose(I.bodies[c->body - 1]) * I.colliderLocal(*c)
                                             : I.colliderLocal(*c));
        // These objects are not awake in Bullet's sense, or may not be, so the box is updated by
        // hand.
        I.world->updateSingleAabb(c->object.get());
    }
    // Wakes the place it left as well as the place it reached.
    I.wakeAround(mn, mx);
    I.colliderAabb(I.colliders[slot], mn, mx);
    I.wakeAround(mn, mx);
}

Vector3 PhysicsWorld::colliderPosition(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "colliderPosition");
    return c ? c->position : Vector3{};
}

Quaternion PhysicsWorld::colliderRotation(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "colliderRotation");
    return c ? c->rotation : Quaternion{};
}

void PhysicsWorld::setMaterial(ColliderHandle h, float friction, float bounciness) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "setMaterial");
    if (!c) return;
    // Bounciness has to be finite but may lie outside the range, as it is clamped to 0..1 below.
    if (!(friction >= 0) || !std::isfinite(friction) || !std::isfinite(bounciness)) {
        log::error("physics: setMaterial: friction must be finite and at least 0");
        return;
    }
    c->friction = friction;
    c->bounciness = clamp01(bounciness);
    // An object out of the world needs nothing now, because place() copies both values when it
    // goes back in.
    if (c->objectInWorld) {
        c->object->setFriction(c->friction);
        c->object->setRestitution(c->bounciness);
    }
    // The rigid body holds a copy of its first solid's friction and bounciness, which the rebuild
    // renews.
    if (c->body) I.rebuildBodyShape(c->body - 1);
}

BodyHandle PhysicsWorld::body(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "body");
    return c && c->body ? impl_->bodyHandle(c->body - 1) : BodyHandle{};
}

// Moves a collider onto a body, from the world or from another body, at a pose relative to the new
// owner. Both handles are checked before anything changes.
void PhysicsWorld::attach(ColliderHandle h, BodyHandle bh, Vector3 localPosition, Quaternion localRotation) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "attach");
    Impl::Body* b = I.body(bh, "attach");
    if (!c || !b) return;
    if (c->shape.type == ShapeType::Mesh) {
        log::error("physics: attach: a mesh collider can only be static; it cannot ride on a body");
        return;
    }
    uint32_t slot = h.index - 1;
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    // Leaving the old body goes through detach, which puts the collider into the world as a static
    // one for a moment; unplace takes it out again before the new owner is set.
    if (c->body) detach(h, localPosition, localRotation);
    I.unplace(slot);
    I.endContacts(*c);
    c->body = bh.index;
    c->position = localPosition;
    c->rotation = localRotation;
    // On the list before place(), whose rebuild makes the collider part of the body.
    b->colliders.push_back(slot);
    I.place(slot);
    // Wakes what touched the collider at its old place; the body itself is woken by the rebuild.
    I.wakeAround(mn, mx);
}

// Turns the collider into a static one at the given world pose. A collider without a body is left
// alone, with no error.
void PhysicsWorld::detach(ColliderHandle h, Vector3 worldPosition, Quaternion worldRotation) {
    Impl& I = *impl_;
    Impl::Collider* c = I.collider(h, "detach");
    if (!c || !c->body) return;
    uint32_t slot = h.index - 1;
    uint32_t owner = c->body;
    btVector3 mn, mx;
    I.colliderAabb(*c, mn, mx);
    I.unplace(slot);
    I.endContacts(*c);
    c->body = 0;
    c->position = worldPosition;
    c->rotation = worldRotation;
    // The body gives up the shape before place() sets the collider up on its own. With body
    // already 0, place() does not rebuild the old owner a second time.
    auto& list = I.bodies[owner - 1].colliders;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    I.rebuildBodyShape(owner - 1);
    I.place(slot);
    I.wakeAround(mn, mx);
}

uint64_t PhysicsWorld::user(ColliderHandle h) const {
    const Impl::Collider* c = impl_->collider(h, "user");
    return c ? c->user : 0;
}

void PhysicsWorld::setUser(ColliderHandle h, uint64_t user) {
    if (Impl::Collider* c = impl_->collider(h, "setUser")) c->user = user;
}

// The axis-aligned box in world space, worked out on the spot, so it also answers for a disabled
// collider. A bad handle sets both corners to zero.
void PhysicsWorld::bounds(ColliderHandle h, Vector3& min, Vector3& max) const {
    const Impl::Collider* c = impl_->collider(h, "bounds");
    if (!c) {
        min = max = {};
        return;
    }
    btVector3 mn, mx;
    impl_->colliderAabb(*c, mn, mx);
    min = fromBt(mn);
    max = fromBt(mx);
}

}  // namespace silk
