#pragma once
// The physics of one world: a PhysicsWorld and the Rigidbody, Collider and SpringJoint components
// that live in it. The app installs it with the project settings (assets/settings/physics.json) from
// its system list (engine/app/systems.h); in a world without one the first physics component enabled
// installs it. The world owns it.
//
// Every fixed step, after the components' step calls:
//   1. What code moved goes to the physics world. A transform whose version changed since the system
//      last matched it moves its body (a kinematic body travels there during the step, pushing what
//      is in the way; a dynamic one is put there and keeps its velocity), its static collider, or its
//      place inside a compound. Scale and layer changes reshape or move the collider.
//   2. Joints changed since the last step are (re)configured, the world steps.
//   3. Dynamic bodies write their new poses to their transforms (parents before the bodies nested
//      under them); kinematic ones only when movePosition / moveRotation moved them.
//   4. Contact calls, in the order the contacts happened.
//
// Who hears a contact: for each side, every enabled component on the collider's own object and, when
// the collider belongs to a Rigidbody on another object (a compound's child), every enabled component
// on the rigidbody's object too. Both sides hear it: onCollisionEnter with the contact seen from their
// own side, onTriggerEnter/Stay/Exit with the other collider (a trigger and the collider in it both
// hear the trigger calls). Nothing reaches a side whose collider has left the world since the step
// (disabled, its object deactivated, its body gone), also when that happens in an earlier handler of
// the same step; a component that is disabled by then hears nothing either. Destroying an object from
// a handler is deferred as usual: it goes at the end of the frame, and until then it is still there.
//
// Queries (Physics::raycast ...) see the world as of the last step, plus colliders enabled, disabled
// or resized since; transforms moved since the last step are seen after the next one.
//
// Layer names: installing names the engine's layers (engine/core/layers.h) after the settings, so a
// scene that names layers loads only once the system is installed: install it when the world is made,
// before the first scene (tools without a world call nameLayers(projectSettings())).

#include <span>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_hit.h"

namespace silk {

class Collider;
class Rigidbody;
class SpringJoint;
struct Collision;

class PhysicsSystem final : public WorldSystem {
public:
    // The world's system, installed with the project settings if it has none yet.
    static PhysicsSystem& of(World& world);
    static PhysicsSystem* find(const World& world);
    // Installs one with these settings. A world that already has one keeps it (with a warning unless
    // the settings are the project's).
    static PhysicsSystem& install(World& world, const PhysicsSettings& settings);
    static PhysicsSystem& install(World& world) { return install(world, projectSettings()); }
    // settings/physics.json of the asset folder, read once and kept in the assets library until the
    // folder changes; the defaults (logged) when it cannot be read.
    static const PhysicsSettings& projectSettings();
    // Names the engine's 32 layers after the settings (unnamed beyond them).
    static void nameLayers(const PhysicsSettings& settings);

    explicit PhysicsSystem(const PhysicsSettings& settings);
    ~PhysicsSystem() override;

    PhysicsWorld& physicsWorld() { return world_; }
    const PhysicsWorld& physicsWorld() const { return world_; }
    const PhysicsSettings& settings() const { return world_.settings(); }

    // The component behind a world's user value (the ids the system stores there), or null.
    static Collider* colliderOf(uint64_t user);
    static Rigidbody* bodyOf(uint64_t user);

    bool raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RayHit& hit,
                 TriggerQuery triggers = TriggerQuery::Ignore) const;
    std::vector<RayHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                   TriggerQuery triggers = TriggerQuery::Ignore) const;
    int overlapSphere(Vector3 center, float radius, std::span<Collider*> out, LayerMask mask,
                      TriggerQuery triggers = TriggerQuery::Ignore) const;

    void physicsStep(float dt) override;

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class SpringJoint;

    // ---- registry (physics_registry.cpp)
    template <class T> static void addTo(std::vector<T*>& list, T& item);
    template <class T> static void removeFrom(std::vector<T*>& list, T& item);
    void enableBody(Rigidbody& rb);
    void disableBody(Rigidbody& rb);
    void enableCollider(Collider& c);
    void disableCollider(Collider& c);
    void reshape(Collider& c);
    void teleport(Rigidbody& rb, Vector3 position, Quaternion rotation);
    void queueJoint(SpringJoint& j);
    void dropJoint(SpringJoint& j);
    Rigidbody* nearestBody(const GameObject& from) const;
    // The outermost enabled body an object is in (its own included), or null.
    Rigidbody* outermostBody(const GameObject& from) const;

    void placeCollider(Collider& c, Rigidbody* owner);
    void moveToOwner(Collider& c, Rigidbody* owner);
    void updateNesting(Rigidbody& rb);
    int layerFor(const Collider& c) const;
    ColliderShape shapeFor(const Collider& c, Vector3 scale) const;
    void poseFor(const Collider& c, const Rigidbody* owner, Vector3& position, Quaternion& rotation) const;

    // ---- the step (physics_sync.cpp)
    void pullMoved();
    void pullCollider(Collider& c);
    void applyJoints();
    void applyJoint(SpringJoint& j);
    void pushPoses();
    void pushPose(Rigidbody& rb, Vector3 position, Quaternion rotation);

    // ---- contact calls (physics_dispatch.cpp)
    void deliverEvents();
    void deliverCollision(const ContactEvent& e, Collider& self, Collider& other);
    void deliverTrigger(ContactEventType type, Collider& self, ColliderHandle selfHandle, Collider& other,
                        ColliderHandle otherHandle);

    PhysicsWorld world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> nested_;  // bodies with a body above them, parents first once sorted
    bool nestedUnsorted_ = false;
    std::vector<SpringJoint*> joints_;  // waiting for the next step
    std::vector<Component*> scratch_;   // a subtree's components, while a body is enabled or disabled
    std::vector<Collider*> detached_;   // a disabled body's colliders, while they are handed on
};

}  // namespace silk
