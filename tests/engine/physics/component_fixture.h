#pragma once
// A world with the physics system on the project's settings, scenes from inline JSON, and a component
// that writes down every contact call it hears.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/components/box_collider.h"
#include "engine/physics/components/capsule_collider.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/components/mesh_collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/physics/components/sphere_collider.h"
#include "engine/physics/components/spring_joint.h"

namespace silk::test {

// Registered (as "ContactLog") in component_contact_test.cpp.
class ContactLog : public Component {
public:
    struct Entry {
        std::string kind;   // "collision", "enter", "stay", "exit"
        std::string other;  // the other collider's object
        Collision collision;
    };
    std::vector<Entry> entries;
    std::function<void(const Collision&)> onCollision;
    std::function<void(Collider&)> onEnter;

    void onCollisionEnter(const Collision& c) override {
        entries.push_back({"collision", c.collider->gameObject().name(), c});
        if (onCollision) onCollision(c);
    }
    void onTriggerEnter(Collider& other) override {
        entries.push_back({"enter", other.gameObject().name(), {}});
        if (onEnter) onEnter(other);
    }
    void onTriggerStay(Collider& other) override { entries.push_back({"stay", other.gameObject().name(), {}}); }
    void onTriggerExit(Collider& other) override { entries.push_back({"exit", other.gameObject().name(), {}}); }

    int count(const std::string& kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind;
        return n;
    }
    // The kinds in order, with repeated stays folded into one: "enter stay exit".
    std::string sequence() const {
        std::string s;
        std::string last;
        for (const Entry& e : entries) {
            if (e.kind == "stay" && last == "stay") continue;
            s += (s.empty() ? "" : " ") + e.kind;
            last = e.kind;
        }
        return s;
    }
};

inline constexpr float kFrame = 0.02f;  // one physics step per frame

class ComponentTest : public ::testing::Test {
public:
    ComponentTest() {
        log::setEcho(false);
        restart();
    }

    // A fresh world, for tables of cases that each need one. The old one goes first: the newest world
    // is the current one, and it hands "current" back to the one before it when it goes.
    void restart() {
        world.reset();
        world = std::make_unique<World>();
        physics = &PhysicsSystem::install(*world);
    }
    ~ComponentTest() override {
        world.reset();
        log::setEcho(true);
    }

    // Loads `objectsJson` (the body of a scene's "objects" array) as the active scene.
    Scene& load(const std::string& objectsJson) {
        LoadReport report;
        auto scene = loadSceneText("{\"objects\": [" + objectsJson + "]}", "test.json", "Test", report);
        EXPECT_TRUE(scene) << report.summary();
        if (!scene) return world->createScene("Empty");
        return world->attachScene(std::move(scene));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(kFrame);
    }

    GameObject& object(const std::string& path) {
        GameObject* g = world->findByPath(path);
        EXPECT_TRUE(g) << path;
        return *g;
    }
    template <class T> T& get(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_TRUE(c) << path;
        return *c;
    }

    std::unique_ptr<World> world;
    PhysicsSystem* physics = nullptr;
};

// A 40 x 1 x 40 static slab with its top at y = 0.
inline const char* kGround = R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}, {"type": "ContactLog"}]})";

}  // namespace silk::test
