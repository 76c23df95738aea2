#pragma once
// The plain data that goes in and out of a PhysicsWorld: what to build, what happened, what a query hit.
// Units: metres, kilograms, seconds, degrees (angular speeds in degrees per second).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/physics/physics_handles.h"

namespace silk {

// One bit per layer, bit i for layer i.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

enum class CollisionDetection : uint8_t {
    Discrete,           // positions tested once per step; fast thin things can pass through each other
    Continuous,         // the body's motion is swept each step, so it stops at what it would cross
    ContinuousDynamic,  // same sweep; kept apart so scene files can say which they mean
};

enum class ForceMode : uint8_t {
    Force,           // newtons, spread over the next step (mass matters)
    Acceleration,    // metres per second squared over the next step (mass ignored)
    Impulse,         // newton-seconds, at once (mass matters)
    VelocityChange,  // metres per second, at once (mass ignored)
};

// Whether a query sees trigger colliders.
enum class TriggerQuery : uint8_t { Ignore, Collide };

// Axis locks; combine with |.
enum BodyConstraint : uint8_t {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct BodyDesc {
    Vector3 position;
    Quaternion rotation;
    float mass = 1.0f;
    bool isKinematic = false;  // moved only by teleport/moveTo; pushes dynamic bodies, is never pushed
    bool useGravity = true;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    uint8_t constraints = kFreezeNone;
    float drag = 0.0f;           // linear slow-down per second: v /= 1 + drag * dt each step
    float angularDrag = 0.05f;   // the same for spin
    Vector3 velocity;
    Vector3 angularVelocity;     // degrees per second, world axes
    uint64_t user = 0;           // opaque to the world; handed back in events and poses
};

// Triangles for a static mesh collider. Three indices per triangle.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// A collider's geometry in its own space. `scale` is the owning object's world scale: a box scales
// per axis, a sphere by the largest axis, a capsule's radius by the larger of its two cross axes and
// its height by its own axis; the centre scales with it.
struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};  // box: full edge lengths
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: end to end, caps included
    int direction = 1;      // capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<const TriangleMesh> mesh;
    Vector3 scale{1, 1, 1};

    static ColliderShape box(Vector3 size, Vector3 center = {});
    static ColliderShape sphere(float radius, Vector3 center = {});
    static ColliderShape capsule(float radius, float height, int direction = 1, Vector3 center = {});
    static ColliderShape triangleMesh(std::shared_ptr<const TriangleMesh> mesh);
};

struct ColliderDesc {
    ColliderShape shape;
    BodyHandle body;  // null: a static collider that only moves when told to
    // World pose for a static collider; pose in the body's space for an attached one.
    Vector3 position;
    Quaternion rotation;
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    float friction = 0.6f;    // two touching colliders use the mean of theirs
    float bounciness = 0.0f;  // 0..1, also averaged
    uint64_t user = 0;
};

// A spring that pulls an anchor on `body` towards an anchor on `connectedBody`, or towards a fixed
// world point when there is no connected body. The spring acts while the anchors are further apart
// than maxDistance or closer than minDistance; with both 0 it pulls the anchors together.
struct SpringJointDesc {
    BodyHandle body;
    BodyHandle connectedBody;   // null: tied to the world point `connectedAnchor`
    Vector3 anchor;             // in body's space
    Vector3 connectedAnchor;    // in connectedBody's space, or a world point without one
    // On: connectedAnchor is worked out when the joint is (re)configured so that both anchors start
    // on the same spot, which keeps the bodies where they were.
    bool autoConfigureConnectedAnchor = true;
    float spring = 10.0f;       // newtons per metre of stretch
    float damper = 0.2f;        // newtons per metre per second of stretching speed
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    bool enableCollision = false;  // whether the two bodies still collide with each other
    uint64_t user = 0;
};

// A ball joint with a cone limit for ragdoll limbs: the connected body's twist axis may swing up to
// swingLimit away from the body's and twist up to twistLimit about it.
struct LimbJointDesc {
    BodyHandle body;
    BodyHandle connectedBody;   // null: tied to the world
    Vector3 anchor;             // in body's space
    Vector3 axis{0, 1, 0};      // twist axis in body's space
    float swingLimit = 45.0f;   // degrees
    float twistLimit = 20.0f;   // degrees either way
    bool enableCollision = false;
    uint64_t user = 0;
};

enum class ContactEventType : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

struct ContactPoint {
    Vector3 point;       // on B's surface
    Vector3 normal;      // unit, points from B towards A
    float separation = 0;  // negative while the two overlap
};

// One event per collider pair, named once with sides A and B; both sides' owners should hear it (use
// mirrored() for B's view). For trigger events A is the trigger. Otherwise A is the side that moves
// more freely (dynamic before kinematic before static), ties broken by creation order.
struct ContactEvent {
    ContactEventType type = ContactEventType::CollisionEnter;
    ColliderHandle colliderA, colliderB;
    BodyHandle bodyA, bodyB;        // null for a static collider
    uint64_t userA = 0, userB = 0;  // the colliders' user values
    uint64_t bodyUserA = 0, bodyUserB = 0;
    // A's velocity minus B's just before the step that brought them together (collision enter only).
    Vector3 relativeVelocity;
    int contactCount = 0;  // collision enter only
    std::array<ContactPoint, 4> contacts{};

    float relativeSpeed() const { return relativeVelocity.length(); }
    // The same event seen from B: sides swapped, normals, points and velocity turned round.
    ContactEvent mirrored() const;
};

struct RaycastHit {
    ColliderHandle collider;
    BodyHandle body;
    uint64_t user = 0;
    uint64_t bodyUser = 0;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

// A body whose pose the last step changed.
struct BodyPose {
    BodyHandle body;
    uint64_t user = 0;
    Vector3 position;
    Quaternion rotation;
};

}  // namespace silk
