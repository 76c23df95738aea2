#pragma once
// Inside of PhysicsWorld, shared by the physics_world_*.cpp files beside it. Nothing outside engine/physics/bullet includes it.
//
// How our things map onto Bullet:
//  - A body is one btRigidBody. Its shape is its single solid collider's own shape (the rigid body's
//    frame is then put on that collider's centre, so an off-centre collider still gets its centre of
//    mass right and can be swept for continuous detection), or a compound of all its solid colliders,
//    or an empty shape that meets nothing.
//  - A static collider, and every trigger (static or on a body), is a btCollisionObject of its own.
//    A trigger on a body is moved onto the body before each step.
//  - Our pair rules sit in an overlap filter on the broadphase; per-child layers of compounds are
//    checked again by Bullet's compound child callback, from the layer bits kept on each shape.
//  - A figure of kinematic bodies with nothing near is out of Bullet's world altogether (dormant);
//    queries test its bodies one by one (physics_world_figures.cpp).

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/bullet/pair_table.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/bullet/trigger_overlap.h"

namespace silk {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) {
    btQuaternion r(q.x, q.y, q.z, q.w);
    btScalar len = r.length();
    return len > btScalar(1e-6) ? r / len : btQuaternion::getIdentity();
}
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vector3 p, Quaternion q) { return btTransform(toBt(q), toBt(p)); }

// What a btCollisionObject stands for; kept in its user index 2, the slot in its user index.
enum ObjectKind : int { kBodyObject = 1, kStaticObject = 2, kTriggerObject = 3 };

// Gives the event pass the speculative contacts that continuous detection makes.
class SweptWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }
};

struct PhysicsWorld::Impl {
    struct Body {
        uint32_t generation = 1;
        bool alive = false;
        uint64_t user = 0;
        uint64_t figure = 0;  // bodies of one figure never meet
        uint32_t figureSlot = 0;  // index + 1 in figures
        bool dormant = false;     // out of Bullet's world with its figure (physics_world_figures.cpp)
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        btTransform offset = btTransform::getIdentity();  // the rigid body's frame in the body's space
        btTransform offsetInverse = btTransform::getIdentity();  // kept: every pose read needs it
        bool hasOffset = false;
        std::vector<uint32_t> colliders;  // every collider slot attached, solid or trigger
        std::vector<uint32_t> children;   // compound child index -> collider slot
        uint32_t single = 0;              // collider slot + 1 when the shape is one collider's own
        float mass = 1;
        bool kinematic = false;
        bool gravity = true;
        CollisionDetection detection = CollisionDetection::Discrete;
        uint8_t constraints = 0;
        float drag = 0, angularDrag = 0.05f;
        LayerMask layerBits = 0, layerMask = 0;  // union over its enabled solid colliders
        btVector3 preVelocity{0, 0, 0};         // linear velocity as the step began
        bool pendingMove = false;
        btTransform moveTarget = btTransform::getIdentity();                  // body pose to reach in the next step
        bool movedThisStep = false;
        int triggerCount = 0;  // enabled triggers attached
        std::vector<uint32_t> joints;  // joint slots that name this body on either side
    };

    // A collider's Bullet shape and, for a mesh, the triangle data it reads.
    struct Geometry {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::vector<int> indices;
        std::vector<btScalar> vertices;
        float innerRadius = 0;  // half the thinnest extent: how far it may move before it could tunnel
    };

    struct Collider {
        uint32_t generation = 1;
        bool alive = false;
        uint32_t epoch = 0;  // moves on whenever the collider's contacts must end silently
        ColliderShape shape;
        Vector3 position;
        Quaternion rotation;
        int layer = 0;
        bool trigger = false;
        bool enabled = true;
        float friction = 0.6f, bounciness = 0;
        uint64_t user = 0;
        uint32_t body = 0;  // body slot + 1, or 0 when static
        std::unique_ptr<Geometry> geometry;
        std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
        bool objectInWorld = false;
        // A free slot keeps its last shape: the collider switched off and on again (a web's end)
        // comes back into the same slot with the same shape, which is then not built anew.
        std::unique_ptr<Geometry> spare;
        ColliderShape spareShape;
        int spareLayer = 0;

        btCollisionShape* btShape() const { return geometry ? geometry->shape.get() : nullptr; }
    };

    struct Joint {
        uint32_t generation = 1;
        bool alive = false;
        bool limb = false;
        SpringJointDesc spring;
        LimbJointDesc limbDesc;
        uint32_t bodySlot = 0;       // slot + 1
        uint32_t connectedSlot = 0;  // slot + 1, 0 for the world
        btVector3 worldPoint{0, 0, 0};
        btTransform frameA = btTransform::getIdentity(), frameB = btTransform::getIdentity();  // limb frames in the body's and the connected body's space
        bool ignoresPair = false;
        std::unique_ptr<btTypedConstraint> constraint;
    };

    struct Pair {
        uint32_t a = 0, b = 0;  // collider slots, in event order
        uint32_t epochA = 0, epochB = 0;
        const btCollisionObject* objA = nullptr;
        const btCollisionObject* objB = nullptr;
        uint64_t lastSeen = 0;
        btScalar closest = 0;  // smallest point distance when last seen
        bool trigger = false;
    };

    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    explicit Impl(const PhysicsSettings& s);
    ~Impl();

    PhysicsSettings settings;
    std::unique_ptr<TriggerOverlap> triggerOverlap;  // registered with the dispatcher, so it goes last
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<SweptWorld> world;
    Filter filter;
    btEmptyShape emptyShape;

    std::vector<Body> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<Collider> colliders;  // hold no reference to one across a createCollider
    std::vector<uint32_t> freeColliders;
    std::vector<Joint> joints;
    std::vector<uint32_t> freeJoints;
    // A free joint slot, reusing a released one first.
    uint32_t newJointSlot() {
        if (!freeJoints.empty()) {
            uint32_t slot = freeJoints.back();
            freeJoints.pop_back();
            return slot;
        }
        joints.emplace_back();
        return static_cast<uint32_t>(joints.size() - 1);
    }
    // Bodies that never meet each other, and may leave Bullet's world together while nothing is near.
    struct Figure {
        uint64_t id = 0;
        std::vector<uint32_t> members;  // body slots
        bool dormant = false;
        int quiet = 0;  // steps in a row it could have left the world
    };
    std::vector<Figure> figures;  // an entry without members is free
    // Body slot pair -> joints asking for it; flat, so that tying and untying allocates nothing.
    PairTable ignoredBodyPairs;
    // Lists kept for their capacity, for the body and joint calls that need one for a moment.
    std::vector<uint32_t> scratchSlots, scratchJoints, scratchColliders;
    std::vector<BodyHandle> pendingMoves;

    uint64_t stepIndex = 0;
    float lastDt = 0;
    std::vector<Pair> pairs;
    PairTable pairIndex;  // pairKey -> index in pairs
    std::vector<ContactEvent> events;
    std::vector<std::array<uint32_t, 2>> eventEpochs;
    size_t eventCursor = 0;
    std::vector<BodyPose> moved;

    // ---- lookups (log and return null for a bad handle)
    Body* body(BodyHandle h, const char* op);
    const Body* body(BodyHandle h, const char* op) const;
    Collider* collider(ColliderHandle h, const char* op);
    const Collider* collider(ColliderHandle h, const char* op) const;
    Joint* joint(JointHandle h, const char* op);
    const Joint* joint(JointHandle h, const char* op) const;
    BodyHandle bodyHandle(uint32_t slot) const { return {slot + 1, bodies[slot].generation}; }
    ColliderHandle colliderHandle(uint32_t slot) const { return {slot + 1, colliders[slot].generation}; }
    uint32_t slotOf(const Body& b) const { return uint32_t(&b - bodies.data()); }

    // ---- bodies (physics_world_bodies.cpp)
    btTransform bodyPose(const Body& b) const;
    void setBodyPose(Body& b, const btTransform& pose, bool wakeIt);
    void rebuildBodyShape(uint32_t slot);
    void applyMassProperties(Body& b);
    void applyDetection(Body& b);
    void applyDamping(Body& b, float dt);
    void applyFactors(Body& b);
    void syncTriggers(const Body& b);
    void refreshBody(Body& b);
    void wakeAround(const btVector3& min, const btVector3& max);
    void wake(Body& b) { b.rb->activate(true); }
    int mobility(const Body& b) const { return b.kinematic ? 1 : 2; }

    // ---- colliders (physics_world_colliders.cpp)
    std::unique_ptr<Geometry> buildShape(const ColliderShape& shape, int layer) const;
    btTransform colliderLocal(const Collider& c) const;  // pose * scaled centre
    void place(uint32_t slot);                          // (re)enters the collider in the world as it is now
    void unplace(uint32_t slot);                        // takes it out
    void endContacts(Collider& c) { ++c.epoch; }
    void updateShapeFilterBits(Collider& c);
    void colliderAabb(const Collider& c, btVector3& min, btVector3& max) const;
    uint32_t colliderOf(const btCollisionObject* obj, int childIndex, const btVector3* near = nullptr) const;

    // ---- joints (physics_world_joints.cpp)
    void applySprings(float dt);
    void detachJointsOf(uint32_t bodySlot);
    void configureSpring(Joint& j);
    void releaseJoint(uint32_t slot);
    void updateLimbFrames(const Body& b);
    void setIgnoredPair(uint32_t bodyA, uint32_t bodyB, bool ignore);

    // ---- figures (physics_world_figures.cpp)
    void figuresBeforeStep(float dt);
    void figureBounds(const Figure& f, btVector3& min, btVector3& max) const;
    bool figureMayRest(const Figure& f) const;
    bool figureApproached(const Figure& f, float dt) const;
    void rouseFigure(Figure& f);
    void restFigure(Figure& f);
    void leaveFigure(uint32_t bodySlot);

    // ---- events (physics_world_events.cpp)
    void collectEvents();
    void processManifold(const btPersistentManifold* m, bool predictive);
    void emit(ContactEventType type, const Pair& p);
    void collectMoved();

    // ---- pair rules
    struct FilterInfo {
        LayerMask bits = 0, mask = 0;
        int mobility = 0;       // 0 static, 1 kinematic, 2 dynamic
        uint32_t bodySlot = 0;  // slot + 1
        uint64_t figure = 0;
        bool trigger = false;
    };
    FilterInfo infoOf(const btCollisionObject* obj) const;
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    bool allowed(const FilterInfo& a, const FilterInfo& b) const;
    static uint64_t pairKey(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }
};

}  // namespace silk
