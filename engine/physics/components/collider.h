#pragma once
// The base of every collider component. A collider belongs to the nearest enabled Rigidbody on its own
// object or above it (several colliders under one body make a compound); without one it is static and
// moves only when its transform is moved. Its layer is its object's layer. Enabling the component (or
// activating the object) puts it into the physics world; disabling takes it out, silently: nothing
// hears an exit for it.
//
//   collider->setEnabled(false);              // a rocket stays harmless until it arrives
//   box->setCenter({0, 1, 7});                 // sizes and centres can change at run time
//   if (Rigidbody* rb = hit.collider->attachedRigidbody()) rb->wakeUp();

#include "engine/core/describe.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_handles.h"
#include "engine/physics/physics_types.h"

namespace silk {

class PhysicsSystem;
class Rigidbody;

// A world-space box.
struct ColliderBounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    bool contains(Vector3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    static void describe(Describe<Collider>& d);

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape in the object's own space (scaled with the object).
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    void setMaterial(float friction, float bounciness);

    // The body this collider moves with, or null for a static one (or one not in the world).
    Rigidbody* attachedRigidbody() const { return owner_; }
    // Where it is, as of the last physics step or change; a point at the object when it is not in
    // the world.
    ColliderBounds bounds() const;
    // Whether it is in the physics world now (enabled on an active object, with a usable shape).
    bool inWorld() const { return !handle_.isNull(); }
    ColliderHandle handle() const { return handle_; }

    void onEnable() override;
    void onDisable() override;

protected:
    // The shape in the object's own space, without centre or scale (the base adds those).
    virtual ColliderShape buildShape() const = 0;
    // Mesh colliders never ride on a body.
    virtual bool staticOnly() const { return false; }
    // Derived setters call this after changing the shape.
    void shapeChanged();

private:
    friend class PhysicsSystem;

    bool isTrigger_ = false;
    Vector3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;

    // Kept by the physics system.
    PhysicsSystem* system_ = nullptr;
    ColliderHandle handle_;
    Rigidbody* owner_ = nullptr;
    int slot_ = -1;                      // in the system's list of colliders
    uint64_t seenVersion_ = 0;           // transform version the physics world last matched
    const Transform* seenParent_ = nullptr;
    Vector3 seenScale_{1, 1, 1};
    int seenLayer_ = 0;                  // the object's layer as last looked at
    int layer_ = 0;                      // the layer in use (a valid one)
    Vector3 placedPosition_;             // pose given to the world: in the body's space or the world's
    Quaternion placedRotation_;
};

}  // namespace silk
