#pragma once
// What a ray found, for game code.

#include "engine/core/math.h"

namespace silk {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RayHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null
    Vector3 point;
    Vector3 normal;                  // of the surface hit, facing the ray
    float distance = 0;              // from the ray's origin

    // The collider's object (not its body's: a ray names the very part it hit).
    GameObject& gameObject() const;
    Transform& transform() const;
};

}  // namespace silk
