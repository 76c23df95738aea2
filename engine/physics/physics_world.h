#pragma once
// The physics world: rigid bodies, colliders, joints, contact events and queries, stepped by the
// engine at the fixed step. Everything is reached through value handles (physics_handles.h); a call
// with a null or stale handle logs an error and does nothing (getters return a neutral value).
//
// Each step:
//   step(dt) -> pollEvent() until it returns false -> movedBodies() for the poses to write back.
//
// Contact rules:
//  - Two solid colliders collide when their layers collide and at least one of them belongs to a
//    dynamic body. A trigger meets any collider of a colliding layer as long as one of the two belongs
//    to a body (dynamic or kinematic). Colliders of one body never meet each other, and neither do
//    the bodies of one figure (setFigure): the bones of a ragdoll only meet the rest of the world.
//  - CollisionEnter/Exit when two solid colliders start/stop touching. TriggerEnter on the first step
//    a pair overlaps, TriggerStay on every step it overlaps (the first one included, after the
//    enter), TriggerExit on the first step it no longer does. Overlaps are found from the poses at
//    the start of a step, so a pair that first meets during a step is reported after the next one
//    (a contact that stops a body, fast or slow, is reported on the step of the impact).
//  - Sleeping bodies keep their contacts: nothing exits because a body fell asleep, and anything that
//    moves, resizes, disables or removes a collider wakes the bodies around it.
//  - Disabling, removing or re-attaching a collider (or removing its body, or turning it from solid to
//    trigger) ends its contacts silently: no exit is reported for it, on either side, and any event of
//    this step that names it and has not been polled yet is dropped. Re-enabling it starts afresh.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_types.h"

namespace silk {

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = PhysicsSettings());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const;
    void setLayerCollision(int layerA, int layerB, bool collide);
    Vector3 gravity() const;
    void setGravity(Vector3 gravity);

    // Advances the world by dt seconds in one step. Events and poses of the previous step that were
    // not read are dropped.
    void step(float dt);
    uint64_t stepCount() const;

    // ---- bodies
    BodyHandle createBody(const BodyDesc& desc);
    // Its colliders stay, as static colliders where they are; its joints go (a spring joint that was
    // only connected to it keeps pulling towards where the connected anchor was).
    void destroyBody(BodyHandle body);
    bool isValid(BodyHandle body) const;

    Vector3 position(BodyHandle body) const;
    Quaternion rotation(BodyHandle body) const;
    // Puts the body there at once (velocity kept); nothing is swept on the way.
    void teleport(BodyHandle body, Vector3 position, Quaternion rotation);
    // A kinematic body travels there during the next step, pushing what is in the way; a dynamic
    // body is teleported there at the start of the next step.
    void moveTo(BodyHandle body, Vector3 position, Quaternion rotation);

    Vector3 velocity(BodyHandle body) const;
    void setVelocity(BodyHandle body, Vector3 velocity);
    Vector3 angularVelocity(BodyHandle body) const;  // degrees per second
    void setAngularVelocity(BodyHandle body, Vector3 degreesPerSecond);
    Vector3 pointVelocity(BodyHandle body, Vector3 worldPoint) const;
    // Forces on a kinematic body are ignored. Force and Acceleration last for the next step only.
    void addForce(BodyHandle body, Vector3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyHandle body, Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(BodyHandle body, Vector3 torque, ForceMode mode = ForceMode::Force);

    float mass(BodyHandle body) const;
    void setMass(BodyHandle body, float mass);
    bool isKinematic(BodyHandle body) const;
    void setKinematic(BodyHandle body, bool kinematic);
    bool usesGravity(BodyHandle body) const;
    void setUseGravity(BodyHandle body, bool on);
    CollisionDetection collisionDetection(BodyHandle body) const;
    // Continuous detection sweeps the body as one shape, so it needs the body to have a single solid
    // collider; with more it falls back to discrete (and says so).
    void setCollisionDetection(BodyHandle body, CollisionDetection mode);
    uint8_t constraints(BodyHandle body) const;
    void setConstraints(BodyHandle body, uint8_t constraints);
    void setDrag(BodyHandle body, float drag, float angularDrag);
    bool isSleeping(BodyHandle body) const;
    void wakeUp(BodyHandle body);
    // Stops a dynamic body at once and lets it sleep until something touches, moves or wakes it
    // (bullet/physics_world_sleep.cpp). A kinematic body never sleeps.
    void sleep(BodyHandle body);
    uint64_t user(BodyHandle body) const;
    void setUser(BodyHandle body, uint64_t user);
    // Bodies with the same non-zero figure never meet; 0 (the default) is a figure of none.
    uint64_t figure(BodyHandle body) const;
    void setFigure(BodyHandle body, uint64_t figure);
    // A figure of kinematic bodies with nothing near leaves Bullet's world until something comes near
    // (bullet/physics_world_figures.cpp); nothing else about it changes: queries still see it.
    bool isDormant(BodyHandle body) const;

    // ---- colliders
    ColliderHandle createCollider(const ColliderDesc& desc);  // null (logged) when the shape is unusable
    void destroyCollider(ColliderHandle collider);
    bool isValid(ColliderHandle collider) const;

    bool isEnabled(ColliderHandle collider) const;
    void setEnabled(ColliderHandle collider, bool enabled);
    bool isTrigger(ColliderHandle collider) const;
    void setTrigger(ColliderHandle collider, bool trigger);
    const ColliderShape& shape(ColliderHandle collider) const;
    void setShape(ColliderHandle collider, const ColliderShape& shape);
    int layer(ColliderHandle collider) const;
    void setLayer(ColliderHandle collider, int layer);
    // World pose of a static collider, or its pose in its body's space.
    void setColliderPose(ColliderHandle collider, Vector3 position, Quaternion rotation);
    Vector3 colliderPosition(ColliderHandle collider) const;  // as set
    Quaternion colliderRotation(ColliderHandle collider) const;
    void setMaterial(ColliderHandle collider, float friction, float bounciness);
    BodyHandle body(ColliderHandle collider) const;
    void attach(ColliderHandle collider, BodyHandle body, Vector3 localPosition, Quaternion localRotation);
    void detach(ColliderHandle collider, Vector3 worldPosition, Quaternion worldRotation);
    uint64_t user(ColliderHandle collider) const;
    void setUser(ColliderHandle collider, uint64_t user);
    // World-space box around the collider, as of the last step or change.
    void bounds(ColliderHandle collider, Vector3& min, Vector3& max) const;

    // ---- joints
    JointHandle createSpringJoint(const SpringJointDesc& desc);
    // Applies every field again (an automatic connected anchor is worked out again from where the
    // bodies are now).
    void setSpringJoint(JointHandle joint, const SpringJointDesc& desc);
    SpringJointDesc springJoint(JointHandle joint) const;  // with the connected anchor in use
    JointHandle createLimbJoint(const LimbJointDesc& desc);
    void destroyJoint(JointHandle joint);
    bool isValid(JointHandle joint) const;

    // ---- results of the last step
    // The next contact event of the last step, in the order they happened, or false when all are out.
    bool pollEvent(ContactEvent& out);
    // Dynamic bodies that moved in the last step, and kinematic bodies moved by moveTo.
    std::span<const BodyPose> movedBodies() const;

    // ---- queries (see the world as of the last step and any change since)
    // A ray does not see a collider it starts inside; mesh colliders are seen from both sides.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Ignore) const;
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Ignore) const;
    // Colliders touching or inside the sphere, at most out.size() of them; returns how many it wrote.
    int overlapSphere(Vector3 center, float radius, std::span<ColliderHandle> out, LayerMask mask = kAllLayers,
                      TriggerQuery triggers = TriggerQuery::Ignore) const;
    std::vector<ColliderHandle> overlapSphere(Vector3 center, float radius, int maxResults,
                                              LayerMask mask = kAllLayers,
                                              TriggerQuery triggers = TriggerQuery::Ignore) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace silk
