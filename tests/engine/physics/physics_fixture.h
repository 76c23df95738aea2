#pragma once
// Small helpers shared by the physics tests: a world with a floor, and stepping that collects events.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace silk::test {

inline constexpr float kStep = 0.02f;

class PhysicsTest : public ::testing::Test {
protected:
    explicit PhysicsTest(const PhysicsSettings& settings = PhysicsSettings()) : world(settings) { log::setEcho(false); }
    ~PhysicsTest() override { log::setEcho(true); }

    // Steps once and returns every event of that step.
    std::vector<ContactEvent> step() {
        world.step(kStep);
        std::vector<ContactEvent> out;
        ContactEvent e;
        while (world.pollEvent(e)) out.push_back(e);
        return out;
    }

    // Steps n times and returns all events in order.
    std::vector<ContactEvent> run(int steps) {
        std::vector<ContactEvent> all;
        for (int i = 0; i < steps; ++i) {
            auto events = step();
            all.insert(all.end(), events.begin(), events.end());
        }
        return all;
    }

    // A 40 x 1 x 40 static slab whose top is at y = 0.
    ColliderHandle addGround(int layer = 0) {
        ColliderDesc d;
        d.shape = ColliderShape::box({40, 1, 40});
        d.position = {0, -0.5f, 0};
        d.layer = layer;
        d.user = 1000;
        return world.createCollider(d);
    }

    BodyHandle addBody(Vector3 at, ColliderShape shape, int layer = 0, bool kinematic = false, uint64_t user = 0,
                       ColliderHandle* collider = nullptr) {
        BodyDesc bd;
        bd.position = at;
        bd.isKinematic = kinematic;
        bd.user = user;
        BodyHandle b = world.createBody(bd);
        ColliderDesc cd;
        cd.shape = shape;
        cd.body = b;
        cd.layer = layer;
        cd.user = user;
        ColliderHandle c = world.createCollider(cd);
        if (collider) *collider = c;
        return b;
    }

    ColliderHandle addStatic(Vector3 at, ColliderShape shape, int layer = 0, bool trigger = false, uint64_t user = 0) {
        ColliderDesc d;
        d.shape = shape;
        d.position = at;
        d.layer = layer;
        d.isTrigger = trigger;
        d.user = user;
        return world.createCollider(d);
    }

    // Whether the event is between these two bodies, on whichever sides.
    static bool between(const ContactEvent& e, BodyHandle x, BodyHandle y) {
        return (e.bodyA == x && e.bodyB == y) || (e.bodyA == y && e.bodyB == x);
    }

    static int count(const std::vector<ContactEvent>& events, ContactEventType type) {
        int n = 0;
        for (const ContactEvent& e : events) n += e.type == type;
        return n;
    }

    PhysicsWorld world;
};

}  // namespace silk::test
