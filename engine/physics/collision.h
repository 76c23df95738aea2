#pragma once
// What a component hears in onCollisionEnter: the other side of a contact that just began, seen from
// the side of the component's own collider.

#include <array>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace silk {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to; null when it is static
    Collider* thisCollider = nullptr;  // ours
    // Our velocity minus the other's, just before the step that brought them together: a box falling
    // onto the ground reads downward.
    Vector3 relativeVelocity;
    // Up to four points. Each lies on the other collider's surface; its normal points from the other
    // collider towards ours (a box landing on the ground hears an upward normal).
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};

    float relativeSpeed() const { return relativeVelocity.length(); }
    // The other collider's own object: the very part that was hit, even inside a compound (its body's
    // object is rigidbody->gameObject()).
    GameObject& gameObject() const;
    Transform& transform() const;
    // Contact i, clamped into range; a zero point when there is none.
    const ContactPoint& contact(int i) const;
};

}  // namespace silk
