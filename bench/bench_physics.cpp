// Physics benchmarks: our world against the same scenes built straight on Bullet, in the same run.
// Each scene is built and settled outside the timed loop; every timed iteration is one 20 ms step.
// Ends with `name: value` headline lines (microseconds unless the name says otherwise).

#include <benchmark/benchmark.h>

#include "bench/bench_args.h"
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/components/rigidbody.h"
#include "tests/support/heap_counter.h"

// Heap allocations are counted so the component step can show it makes none in steady state.

namespace {

using namespace silk;

// Length of one step in seconds, so 50 steps simulate one second. Both worlds and the component
// frames advance by it, and RawScene derives its damping from it, so changing it shifts the
// figures on both sides together.
constexpr float kDt = 0.02f;

// Boxes stand in columns of two, 1.2 m apart, on a 200 m floor; with sleep off they stay awake, so
// every step does the full work of resting contact.
std::vector<Vector3> boxSpots(int count) {
    // Two boxes share a column, so an odd count rounds up and leaves the last column one box high.
    // The columns fill a square grid centred on the origin: 1,000 boxes give 500 columns and a
    // side of 23, whose cells run from -11 to 11, which puts the outermost boxes 13.2 m from the
    // middle.
    int columns = (count + 1) / 2;
    int side = int(std::ceil(std::sqrt(float(columns))));
    std::vector<Vector3> spots;
    for (int i = 0; i < count; ++i) {
        int c = i / 2;
        float x = (c % side - side / 2) * 1.2f, z = (c / side - side / 2) * 1.2f;
        // The lower box of a column has its centre at 0.25 m and the upper one at 0.75 m. With
        // half-metre boxes and the floor's top at 0 they start out exactly touching, so there is
        // no drop to wait for.
        spots.push_back({x, 0.25f + (i % 2) * 0.5f, z});
    }
    return spots;
}

// Zero thresholds leave no speed low enough to count as resting. RawScene copies the same two
// values into each body it makes, so neither side can win time by putting boxes to sleep.
PhysicsSettings awake() {
    PhysicsSettings s;
    s.sleepSpeed = 0;
    s.sleepAngularSpeed = 0;
    return s;
}

// ---- our world

struct OurScene {
    std::unique_ptr<PhysicsWorld> world;
    // Running total that the scene itself never clears; a benchmark that reports it must zero it
    // after settling.
    size_t events = 0;

    // Shapes here take full sizes: a floor 1 m thick centred at -0.5 has its top at y = 0. It is a
    // collider with no body assigned, so nothing moves it.
    explicit OurScene(const PhysicsSettings& s) : world(std::make_unique<PhysicsWorld>(s)) {
        ColliderDesc floor;
        floor.shape = ColliderShape::box({200, 1, 200});
        floor.position = {0, -0.5f, 0};
        world->createCollider(floor);
    }
    // The body comes first because the collider is tied to it through its handle. The signature
    // matches RawScene::box and ComponentScene::box closely enough for fillBoxes to use any of the
    // three.
    BodyHandle box(Vector3 at) {
        BodyDesc d;
        d.position = at;
        BodyHandle b = world->createBody(d);
        ColliderDesc c;
        c.shape = ColliderShape::box({0.5f, 0.5f, 0.5f});
        c.body = b;
        world->createCollider(c);
        return b;
    }
    // Here height is the whole capsule, round ends included, and axis is 0 for X, 1 for Y and 2
    // for Z. RawScene::bone takes the same arguments and converts them for Bullet.
    BodyHandle bone(Vector3 at, float radius, float height, int axis, float mass) {
        BodyDesc d;
        d.position = at;
        d.mass = mass;
        BodyHandle b = world->createBody(d);
        ColliderDesc c;
        c.shape = ColliderShape::capsule(radius, height, axis);
        c.body = b;
        world->createCollider(c);
        return b;
    }
    // Draining the event queue is part of the timed step, as a game would have to do it each step,
    // and it keeps events from piling up between steps. Handing the moved-body list to
    // DoNotOptimize keeps the compiler from discarding the work of producing it.
    void step() {
        world->step(kDt);
        ContactEvent e;
        while (world->pollEvent(e)) ++events;
        benchmark::DoNotOptimize(world->movedBodies().data());
    }
};

// ---- the same on Bullet alone

struct RawScene {
    // The declaration order matters: the dispatcher and the world hold pointers to the members
    // above them, and members are destroyed in reverse, so constraints go before the bodies they
    // join, bodies before their shapes, and all of them before the world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;
    float sleepLinear, sleepAngular;

    // PhysicsSettings gives the angular sleep speed in degrees per second while Bullet wants
    // radians, hence the conversion. Bullet boxes take half extents, so (100, 0.5, 100) is the
    // same 200 by 1 by 200 m floor as in OurScene.
    explicit RawScene(const PhysicsSettings& s) : sleepLinear(s.sleepSpeed), sleepAngular(s.sleepAngularSpeed * kDegToRad) {
        world.setGravity(btVector3(0, -9.81f, 0));
        add(new btBoxShape(btVector3(100, 0.5f, 100)), 0, {0, -0.5f, 0});
    }
    // The vectors free their objects before the world is destroyed, and Bullet's world walks its
    // remaining objects when it goes, so everything has to be taken out first. Constraints leave
    // before bodies because removing one still touches the two bodies it joins.
    ~RawScene() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // Takes ownership of the shape at once and of the body it builds; the returned pointer is only
    // borrowed. Mass 0 makes a static body, which needs no inertia. Bullet multiplies spin by (1 -
    // damping)^dt each step, so the damping below is worked backwards: 1 - 1.001^-50 is about
    // 0.0488, and raised over 0.02 s that gives back exactly a division by 1.001 per step.
    btRigidBody* add(btCollisionShape* shape, float mass, Vector3 at) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        info.m_friction = 0.6f;
        // The same slow-down our default angular drag gives at this step.
        info.m_angularDamping = 1 - std::pow(1 + 0.05f * kDt, -1 / kDt);
        info.m_linearSleepingThreshold = sleepLinear;
        info.m_angularSleepingThreshold = sleepAngular;
        auto* b = new btRigidBody(info);
        bodies.emplace_back(b);
        world.addRigidBody(b);
        return b;
    }
    btRigidBody* box(Vector3 at) {
        auto* shape = new btBoxShape(btVector3(0.25f, 0.25f, 0.25f));
        // btBoxShape keeps its outer size when the margin changes, so this affects how contacts
        // are found but the box stays half a metre wide.
        shape->setMargin(0.025f);
        return add(shape, 1, at);
    }
    btRigidBody* bone(Vector3 at, float radius, float height, int axis, float mass) {
        // Bullet's capsules take the length of the straight part only, so both end caps come off:
        // the pelvis, 0.35 m long with radius 0.12, leaves 0.11 m. A height below the diameter is
        // clamped to 0, which makes a ball.
        float cylinder = std::max(0.0f, height - 2 * radius);
        btCollisionShape* shape = axis == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(radius, cylinder))
                                  : axis == 1 ? static_cast<btCollisionShape*>(new btCapsuleShape(radius, cylinder))
                                              : static_cast<btCollisionShape*>(new btCapsuleShapeZ(radius, cylinder));
        return add(shape, mass, at);
    }
    // With zero substeps allowed Bullet takes one step of exactly the given time. A positive count
    // would switch it to its accumulator, which can run no step or several in one call and
    // interpolates poses.
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

// Works for any scene type with box(Vector3) and step(). The 50 steps are one simulated second of
// settling, run before the caller's timed loop so that first contacts and growing buffers are not
// measured.
template <class Scene>
void fillBoxes(Scene& scene, int count) {
    for (Vector3 at : boxSpots(count)) scene.box(at);
    for (int i = 0; i < 50; ++i) scene.step();
}

// The benchmark argument is the number of boxes. Building and settling happen before the first
// pass of the loop, where the library starts its clock.
void BM_Step(benchmark::State& state) {
    OurScene scene(awake());
    fillBoxes(scene, int(state.range(0)));
    for (auto _ : state) scene.step();
}

void BM_RawStep(benchmark::State& state) {
    RawScene scene(awake());
    fillBoxes(scene, int(state.range(0)));
    for (auto _ : state) scene.step();
}

// ---- a level: 40 ragdolls of 11 capsules and 10 limb joints, 4 web springs, 200 rays a step

struct Bone {
    // Positions are centres in the ragdoll's own space, with y = 0 near the feet, and bones start
    // unrotated.
    Vector3 at;
    float radius, height;
    // parent is an index into kSkeleton, or -1 for the root, which gets no joint.
    int axis, parent;
    Vector3 joint;  // where it hangs on its parent
};

// A parent must stand before its children, since both levels look up bones[parent] while still
// filling that array. The 11 entries also match the fixed array size and loop bound in OurLevel
// and RawLevel, so adding a bone means changing those too.
const Bone kSkeleton[] = {
    {{0, 1.00f, 0}, 0.12f, 0.35f, 0, -1, {}},            // pelvis
    {{0, 1.35f, 0}, 0.12f, 0.40f, 1, 0, {0, 1.15f, 0}},   // spine
    {{0, 1.72f, 0}, 0.10f, 0.25f, 1, 1, {0, 1.58f, 0}},   // head
    {{-0.32f, 1.45f, 0}, 0.06f, 0.30f, 0, 1, {-0.16f, 1.45f, 0}},
    {{0.32f, 1.45f, 0}, 0.06f, 0.30f, 0, 1, {0.16f, 1.45f, 0}},
    {{-0.61f, 1.45f, 0}, 0.05f, 0.28f, 0, 3, {-0.47f, 1.45f, 0}},
    {{0.61f, 1.45f, 0}, 0.05f, 0.28f, 0, 4, {0.47f, 1.45f, 0}},
    {{-0.1f, 0.68f, 0}, 0.07f, 0.40f, 1, 0, {-0.1f, 0.88f, 0}},
    {{0.1f, 0.68f, 0}, 0.07f, 0.40f, 1, 0, {0.1f, 0.88f, 0}},
    {{-0.1f, 0.27f, 0}, 0.06f, 0.38f, 1, 7, {-0.1f, 0.47f, 0}},
    {{0.1f, 0.27f, 0}, 0.06f, 0.38f, 1, 8, {0.1f, 0.47f, 0}},
};
constexpr int kRagdolls = 40;
constexpr int kRaysPerStep = 200;

// Eight ragdolls to a row, 2 m apart, with each of the five rows 0.3 m higher than the one before.
// Number 0 stands at (-8, 0.5, -4) and number 39 at (6, 1.7, 4).
Vector3 ragdollSpot(int r) { return {(r % 8 - 4) * 2.0f, 0.5f + (r / 8) * 0.3f, (r / 8 - 2) * 2.0f}; }
Vector3 axisOf(int axis) { return axis == 0 ? Vector3{1, 0, 0} : axis == 1 ? Vector3{0, 1, 0} : Vector3{0, 0, 1}; }

std::vector<std::pair<Vector3, Vector3>> rayBatch(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> across(-10, 10), tilt(-0.3f, 0.3f);
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (int i = 0; i < count; ++i)
        rays.push_back({{across(rng), 10, across(rng)}, Vector3{tilt(rng), -1, tilt(rng)}.normalized()});
    return rays;
}

struct OurLevel : OurScene {
    std::vector<std::pair<Vector3, Vector3>> rays = rayBatch(kRaysPerStep, 1);
    size_t hits = 0;
    // Uses the default settings rather than awake(), so the usual sleep thresholds apply, and
    // RawLevel does the same. Each ragdoll is built bone by bone, with the joint to the parent
    // made as soon as both bodies exist.
    OurLevel() : OurScene(PhysicsSettings()) {
        for (int r = 0; r < kRagdolls; ++r) {
            Vector3 base = ragdollSpot(r);
            BodyHandle bones[11];
            for (int i = 0; i < 11; ++i) {
                const Bone& b = kSkeleton[i];
                bones[i] = bone(base + b.at, b.radius, b.height, b.axis, 4);
                if (b.parent < 0) continue;
                LimbJointDesc j;
                j.body = bones[i];
                j.connectedBody = bones[b.parent];
                // Offset of the joint from the bone's own centre; since bones start unrotated, it
                // is also the local offset. For the head, 1.58 - 1.72 puts it 0.14 m below the
                // centre.
                j.anchor = b.joint - b.at;
                j.axis = axisOf(b.axis);
                world->createLimbJoint(j);
            }
            // Only the first four ragdolls hang on a web. The automatic anchor is switched off so
            // that the point given here is used: 3 m above the base, which is 2 m above the pelvis
            // centre.
            if (r < 4) {
                SpringJointDesc web;
                web.body = bones[0];
                web.autoConfigureConnectedAnchor = false;
                web.connectedAnchor = base + Vector3{0, 3, 0};
                web.spring = 100;
                web.damper = 50;
                world->createSpringJoint(web);
            }
        }
    }
    // Rays run after the step, so they are cast against the poses it just produced. The hits are
    // summed so that the result is used and can be reported.
    void stepWithRays() {
        step();
        for (const auto& [from, dir] : rays) hits += world->raycast(from, dir, 20).has_value();
    }
};

// Bullet's cone-twist joint twists about the X axis of its frame, so this gives the turn that
// carries X onto the wanted axis; for Y it is a quarter turn about Z. shortestArcQuat needs unit
// vectors, and the normalising works on the by-value copy.
btQuaternion rotationFromX(btVector3 axis) {
    axis.safeNormalize();
    return shortestArcQuat(btVector3(1, 0, 0), axis);
}

struct RawLevel : RawScene {
    std::vector<std::pair<Vector3, Vector3>> rays = rayBatch(kRaysPerStep, 1);
    size_t hits = 0;
    RawLevel() : RawScene(PhysicsSettings()) {
        for (int r = 0; r < kRagdolls; ++r) {
            Vector3 base = ragdollSpot(r);
            btRigidBody* bones[11];
            for (int i = 0; i < 11; ++i) {
                const Bone& b = kSkeleton[i];
                bones[i] = bone(base + b.at, b.radius, b.height, b.axis, 4);
                if (b.parent < 0) continue;
                Vector3 a = b.joint - b.at;
                btTransform frameA(rotationFromX(btVector3(axisOf(b.axis).x, axisOf(b.axis).y, axisOf(b.axis).z)),
                                   btVector3(a.x, a.y, a.z));
                // The same joint frame seen from the parent: out to the world through the child,
                // then into the parent's space. Both frames coincide at the start, so the joint
                // begins unstrained, in the middle of its limits.
                btTransform frameB = bones[b.parent]->getWorldTransform().inverse() * bones[i]->getWorldTransform() * frameA;
                auto* cone = new btConeTwistConstraint(*bones[i], *bones[b.parent], frameA, frameB);
                // The two swings may reach 45 degrees and the twist 20, each to either side.
                cone->setLimit(45 * kDegToRad, 45 * kDegToRad, 20 * kDegToRad);
                constraints.emplace_back(cone);
                // The true switches off collision between the two joined bones, which would
                // otherwise push against each other as the joint bends. The constraint is already
                // owned by the vector; the world only refers to it.
                world.addConstraint(cone, true);
            }
            if (r < 4) {
                auto* web = new btGeneric6DofSpring2Constraint(*bones[0], btTransform::getIdentity());
                web->setFrames(btTransform::getIdentity(),
                               btTransform(btQuaternion::getIdentity(), bones[0]->getWorldTransform().getOrigin() +
                                                                            btVector3(0, 2, 0)));
                // Axes 0 to 2 are the translations, with the same stiffness and damping numbers as
                // the web in OurLevel.
                for (int axis = 0; axis < 3; ++axis) {
                    web->setLimit(axis, 1, -1);  // free, so only the spring acts
                    web->enableSpring(axis, true);
                    web->setStiffness(axis, 100);
                    web->setDamping(axis, 50);
                }
                // Axes 3 to 5 are the rotations. They are freed too but get no spring, so the web
                // does not resist turning.
                for (int axis = 3; axis < 6; ++axis) web->setLimit(axis, 1, -1);
                constraints.emplace_back(web);
                world.addConstraint(web, true);
            }
        }
    }
    void stepWithRays() {
        step();
        for (const auto& [from, dir] : rays) {
            // Bullet wants an end point instead of a direction and a length; the direction is a
            // unit vector, so 20 times it matches the distance given to our raycast.
            btVector3 f(from.x, from.y, from.z), t = f + btVector3(dir.x, dir.y, dir.z) * 20;
            btCollisionWorld::ClosestRayResultCallback cb(f, t);
            world.rayTest(f, t, cb);
            hits += cb.hasHit();
        }
    }
};

// Timing starts with the ragdolls just built, so the fall is part of the figure. registerAll fixes
// the iteration count for this and the raw version so that both time the same stretch of motion.
void BM_RagdollLevel(benchmark::State& state) {
    OurLevel level;
    for (auto _ : state) level.stepWithRays();
    // Hits per step, a cheap check that both worlds answer the same rays alike: compare it with
    // the counter of the raw run.
    state.counters["rays_hit"] = double(level.hits) / double(state.iterations());
}

void BM_RawRagdollLevel(benchmark::State& state) {
    RawLevel level;
    for (auto _ : state) level.stepWithRays();
    state.counters["rays_hit"] = double(level.hits) / double(state.iterations());
}

// ---- 10,000 raycasts into the settled level

void BM_Raycasts10k(benchmark::State& state) {
    OurLevel level;
    // Three simulated seconds without rays let the ragdolls come down first. The loop then casts
    // into a world that no longer moves, so every iteration does the same work. The seed differs
    // from the level's own rays.
    for (int i = 0; i < 150; ++i) level.step();
    auto rays = rayBatch(10000, 2);
    size_t hits = 0;
    for (auto _ : state)
        for (const auto& [from, dir] : rays) hits += level.world->raycast(from, dir, 20).has_value();
    benchmark::DoNotOptimize(hits);
}

void BM_RawRaycasts10k(benchmark::State& state) {
    RawLevel level;
    for (int i = 0; i < 150; ++i) level.step();
    auto rays = rayBatch(10000, 2);
    size_t hits = 0;
    for (auto _ : state) {
        for (const auto& [from, dir] : rays) {
            btVector3 f(from.x, from.y, from.z), t = f + btVector3(dir.x, dir.y, dir.z) * 20;
            btCollisionWorld::ClosestRayResultCallback cb(f, t);
            level.world.rayTest(f, t, cb);
            hits += cb.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
}

// ---- events: 1,000 resting boxes, all inside one trigger: 1,000 stays and 1,000+ contacts a step

void BM_ContactEvents1000(benchmark::State& state) {
    // The trigger is made before the boxes, so their entering it falls into the settling steps. At
    // 60 by 4 by 60 m it has ample room for the stacks, which spread 13.2 m from the middle and
    // are 1 m high.
    OurScene scene(awake());
    ColliderDesc zone;
    zone.shape = ColliderShape::box({60, 4, 60});
    zone.isTrigger = true;
    scene.world->createCollider(zone);
    fillBoxes(scene, 1000);
    // Drops what the settling steps counted, so that dividing by the iterations gives events per
    // timed step.
    scene.events = 0;
    for (auto _ : state) scene.step();
    state.counters["events_per_step"] = double(scene.events) / double(state.iterations());
}

// ---- the same 1,000 boxes as game objects with Rigidbody and BoxCollider components: one frame of the
// world is one physics step, with the transforms synced in and the poses written back

class StayCounter : public Component {
public:
    // One total shared by the counters on all boxes. It outlives a scene, so each run must zero it
    // before timing.
    static inline size_t stays = 0;
    void onTriggerStay(Collider&) override { ++stays; }
};

// The same floor and boxes as OurScene, built from game objects, so the gap between
// BM_ComponentStep and BM_Step is what the component layer adds. Its frame advances by kDt, like a
// step of the other scenes.
struct ComponentScene {
    std::unique_ptr<World> world = std::make_unique<World>();

    explicit ComponentScene(const PhysicsSettings& s) {
        PhysicsSystem::install(*world, s);
        GameObject* floor = world->createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
    }
    GameObject* box(Vector3 at) {
        GameObject* g = world->createObject("Box");
        g->transform().setPosition(at);
        g->addComponent<Rigidbody>();
        g->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
        return g;
    }
    void step() { world->frame(kDt); }
};

void BM_ComponentStep(benchmark::State& state) {
    ComponentScene scene(awake());
    fillBoxes(scene, int(state.range(0)));
    for (auto _ : state) scene.step();
}

// 1,000 trigger stays a step delivered to a listening component on every box.
void BM_ComponentContactEvents1000(benchmark::State& state) {
    ComponentScene scene(awake());
    GameObject* zone = scene.world->createObject("Zone");
    auto* box = zone->addComponent<BoxCollider>();
    box->setSize({60, 4, 60});
    box->setTrigger(true);
    // Does the work of fillBoxes by hand because each box also needs a listener; the 50 settling
    // steps are the same.
    for (Vector3 at : boxSpots(1000)) scene.box(at)->addComponent<StayCounter>();
    for (int i = 0; i < 50; ++i) scene.step();
    StayCounter::stays = 0;
    for (auto _ : state) scene.step();
    state.counters["stays_per_step"] = double(StayCounter::stays) / double(state.iterations());
}

// Heap allocations in a steady-state component step of the 1,000 boxes.
double componentAllocationsPerStep() {
    // Runs outside the benchmark library, so the library's own bookkeeping stays out of the count.
    // fillBoxes settles the scene first, which leaves the one-time growth of buffers behind.
    ComponentScene scene(awake());
    fillBoxes(scene, 1000);
    unsigned long long before = heap::count();
    constexpr int kSteps = 100;
    for (int i = 0; i < kSteps; ++i) scene.step();
    // An average over 100 steps, so even a single allocation in the whole run shows, as 0.01.
    return double(heap::count() - before) / kSteps;
}

// Ours and raw side by side, each pair run back to back, after a warm-up that is not reported on.
void registerAll() {
    // Has a name of its own, so its time never mixes with the BM_RawStep entries that the
    // headlines read.
    auto* warm = benchmark::RegisterBenchmark("Warmup", BM_RawStep)->Arg(1000)->Iterations(100);
    warm->Unit(benchmark::kMicrosecond);
    for (int n : {100, 1000, 5000}) {
        // The fixed 60 iterations, 1.2 simulated seconds, make ours and raw cover the same motion;
        // three repetitions give the reporter a fastest one to pick.
        benchmark::RegisterBenchmark("BM_Step", BM_Step)->Arg(n)->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(3);
        benchmark::RegisterBenchmark("BM_RawStep", BM_RawStep)->Arg(n)->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(3);
    }
    benchmark::RegisterBenchmark("BM_RagdollLevel", BM_RagdollLevel)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);
    benchmark::RegisterBenchmark("BM_RawRagdollLevel", BM_RawRagdollLevel)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(3);
    // The raycasts leave the scene as it is, so here the library may choose the iteration count
    // itself.
    benchmark::RegisterBenchmark("BM_Raycasts10k", BM_Raycasts10k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
    benchmark::RegisterBenchmark("BM_RawRaycasts10k", BM_RawRaycasts10k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
    benchmark::RegisterBenchmark("BM_ContactEvents1000", BM_ContactEvents1000)->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(3);
    benchmark::RegisterBenchmark("BM_ComponentStep", BM_ComponentStep)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(3);
    // Registered again to have a raw run right next to the component one. It shares its name with
    // the earlier BM_RawStep/1000, so the headline takes the fastest of all six repetitions.
    benchmark::RegisterBenchmark("BM_RawStep", BM_RawStep)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(3);
    benchmark::RegisterBenchmark("BM_ComponentContactEvents1000", BM_ComponentContactEvents1000)->Unit(benchmark::kMicrosecond)->Iterations(60)->Repetitions(3);
}

// Keeps the fastest repetition of each benchmark, in microseconds.
class HeadlineReporter : public benchmark::ConsoleReporter {
public:
    HeadlineReporter() : ConsoleReporter(OO_Tabular) {}  // plain text, whatever the terminal
    std::map<std::string, double> best;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Prints the usual table first; the loop below only collects.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Repetitions also produce aggregate rows such as mean and median, which are not
            // measurements to pick a minimum from, and a failed run has no usable time.
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            // Built from the function name and arguments alone, as in "BM_Step/1000". The
            // library's full name would also carry the iteration and repetition settings, and the
            // lookups in main would miss.
            std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // The adjusted time is per iteration in the benchmark's own unit, so it is brought to
            // microseconds here: 2.5 ms becomes 2500.
            double us = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond   ? 1000.0
                                                   : r.time_unit == benchmark::kNanosecond ? 0.001
                                                                                          : 1.0);
            auto it = best.find(name);
            if (it == best.end() || us < it->second) best[name] = us;
        }
    }
    // Gives 0 for a benchmark that did not run, for instance when a filter on the command line
    // left it out; its headline then reads 0.0.
    double get(const std::string& name) const {
        auto it = best.find(name);
        return it == best.end() ? 0.0 : it->second;
    }
};

}  // namespace

int main(int argc, char** argv) {
    silk::log::setEcho(false);
    registerAll();
    // Comes before any measuring, so a mistyped option ends the program at once with code 1.
    if (!initBenchmarks(argc, argv)) return 1;
    HeadlineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double allocs = componentAllocationsPerStep();
    benchmark::Shutdown();

    auto line = [&](const char* name, double value) { std::printf("%s: %.1f\n", name, value); };
    line("step_100_us", reporter.get("BM_Step/100"));
    line("step_1000_us", reporter.get("BM_Step/1000"));
    line("step_5000_us", reporter.get("BM_Step/5000"));
    line("raw_step_100_us", reporter.get("BM_RawStep/100"));
    line("raw_step_1000_us", reporter.get("BM_RawStep/1000"));
    line("raw_step_5000_us", reporter.get("BM_RawStep/5000"));
    // Base of both ratios. When it was filtered out it is 0, and the ratios print 0.000 instead of
    // dividing by it.
    double raw = reporter.get("BM_RawStep/1000");
    // Our step over Bullet's for the same 1,000 boxes: 1.100 would mean ten percent slower.
    std::printf("physics_overhead_ratio: %.3f\n", raw > 0 ? reporter.get("BM_Step/1000") / raw : 0.0);
    line("ragdoll_level_step_us", reporter.get("BM_RagdollLevel"));
    line("raw_ragdoll_level_step_us", reporter.get("BM_RawRagdollLevel"));
    line("raycasts_10k_us", reporter.get("BM_Raycasts10k"));
    line("raw_raycasts_10k_us", reporter.get("BM_RawRaycasts10k"));
    line("contact_events_1000_us", reporter.get("BM_ContactEvents1000"));
    line("component_step_1000_us", reporter.get("BM_ComponentStep/1000"));
    std::printf("component_overhead_ratio: %.3f\n", raw > 0 ? reporter.get("BM_ComponentStep/1000") / raw : 0.0);
    // Printed with %g so that a clean zero shows as 0 and a stray allocation is not rounded away,
    // as it would be with one decimal.
    std::printf("component_allocs_per_step: %g\n", allocs);
    return 0;
}
