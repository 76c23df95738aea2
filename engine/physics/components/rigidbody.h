#pragma once
// A rigid body on a game object. Its colliders are the colliders on its object and below it (down to
// the next Rigidbody). A dynamic body is moved by the simulation and writes its pose to its transform
// after every physics step; a kinematic one follows its transform (moving the transform moves the
// body through the next step, pushing dynamic bodies in the way) and is never pushed itself.
//
//   rb->setKinematic(false);
//   rb->setCollisionDetectionMode(CollisionDetection::ContinuousDynamic);
//   rb->addForce(dir * 150, ForceMode::Impulse);
//   rb->setVelocity({0, 0, 0});
//
// Moving the transform of a dynamic body puts the body there at the next step, keeping its velocity.
// While the component is disabled or its object inactive there is no body: forces, velocities and
// moves do nothing, velocities read zero and the pose reads the transform's (the settings are kept
// and used when it comes back).

#include <vector>

#include "engine/core/describe.h"
#include "engine/physics/physics_handles.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_types.h"

namespace silk {

class Collider;
class PhysicsSystem;
class SpringJoint;

class Rigidbody : public Component {
public:
    static void describe(Describe<Rigidbody>& d);

    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular slow-down per second.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    CollisionDetection collisionDetectionMode() const { return detection_; }
    void setCollisionDetectionMode(CollisionDetection mode);
    // BodyConstraint bits (kFreezePositionY | kFreezeRotation ...).
    uint8_t constraints() const { return constraints_.bits; }
    void setConstraints(uint8_t constraints);

    Vector3 velocity() const;
    void setVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;  // degrees per second, world axes
    void setAngularVelocity(Vector3 degreesPerSecond);
    Vector3 pointVelocity(Vector3 worldPoint) const;

    // The body's pose in the simulation (the transform gets it after each step).
    Vector3 position() const;
    Quaternion rotation() const;
    // Puts the body (and its transform) there at once; nothing is pushed on the way.
    void setPosition(Vector3 position);
    void setRotation(Quaternion rotation);
    // Moves through the next step: a kinematic body pushes what is in the way, a dynamic one is put
    // there. The transform follows after the step.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    // Stops it until something touches, moves or wakes it.
    void sleep();
    void wakeUp();

    BodyHandle handle() const { return body_; }
    // The colliders attached to it now.
    const std::vector<Collider*>& attachedColliders() const { return colliders_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    bool live() const;
    void queueMove(Vector3 position, Quaternion rotation);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetection detection_ = CollisionDetection::Discrete;
    AxisLocks constraints_;

    // Kept by the physics system.
    PhysicsSystem* system_ = nullptr;
    BodyHandle body_;
    int slot_ = -1;                     // in the system's list of bodies
    uint64_t seenVersion_ = 0;          // transform version the body last matched
    const Transform* seenParent_ = nullptr;
    bool nested_ = false;               // some Rigidbody sits above it
    int depth_ = 0;                     // how deep its transform is in the hierarchy
    bool moveQueued_ = false;           // movePosition / moveRotation wait for the step
    bool pendingWrite_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    std::vector<Collider*> colliders_;
};

}  // namespace silk
