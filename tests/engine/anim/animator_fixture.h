#pragma once
// A world with its own animation library (the three-bone rig and tiny clips of anim_fixture.h) and
// helpers to build an animated object with its bones as child objects, as a rig model would.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/animators.h"
#include "engine/core/world.h"
#include "tests/engine/anim/anim_fixture.h"

namespace silk::animtest {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        lib = std::make_shared<AnimationLibrary>();
        ASSERT_TRUE(lib->addRig("tiny", kRig, "tiny.json"));
        addClips(*lib);
        Animators::of(world).setLibrary(lib);
        world.createScene("Test");
    }
    void TearDown() override { log::setEcho(true); }

    void addController(const std::string& name, const char* json) {
        ASSERT_TRUE(lib->addController(name, json, name + ".json")) << name;
    }

    // name/root/body/arm, like the tiny rig.
    GameObject* model(const std::string& name = "Model", Transform* parent = nullptr) {
        GameObject* g = world.createObject(name, parent);
        GameObject* root = world.createObject("root", &g->transform());
        GameObject* body = world.createObject("body", &root->transform());
        body->transform().setLocalPosition({0, 1, 0});
        GameObject* arm = world.createObject("arm", &body->transform());
        arm->transform().setLocalPosition({0.5f, 0, 0});
        return g;
    }

    Animator* animate(GameObject* g, const std::string& controller) {
        auto* a = g->addComponent<Animator>();
        a->controllerName = controller;
        a->rigName = "tiny";
        return a;
    }

    static Transform& bone(GameObject* g, std::string_view path) {
        Transform* t = g->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }

    // Degrees between a bone's local rotation and `euler`.
    static float off(GameObject* g, std::string_view path, Vector3 euler) {
        return Quaternion::angle(bone(g, path).localRotation(), Quaternion::euler(euler));
    }

    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }

    World world;
    std::shared_ptr<AnimationLibrary> lib;
};

}  // namespace silk::animtest
