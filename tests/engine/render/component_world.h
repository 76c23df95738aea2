#pragma once
// A small world for the rendering components: objects built in code, stepped frame by frame at a fixed
// frame time, drawn by the null renderer unless a test installs another.

#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace silk::testing {

class ComponentWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        log::setEcho(false);
        RenderSystem::of(world);
    }

    RenderSystem& rs() { return RenderSystem::of(world); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    GameObject* object(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
        GameObject* g = world.createObject(name, parent);
        g->transform().setPosition(position);
        return g;
    }
    // A camera at `position` looking along +Z (tilted by `pitch` degrees, down for positive values).
    CameraComponent* camera(Vector3 position = {0, 0, -10}, float pitch = 0) {
        GameObject* g = object("Camera", position);
        g->transform().setRotation(Quaternion::euler(pitch, 0, 0));
        return g->addComponent<CameraComponent>();
    }
    MeshRenderer* box(const std::string& name, Vector3 position, Color color = Color::white()) {
        auto* m = object(name, position)->addComponent<MeshRenderer>();
        m->color = color;
        return m;
    }
    const Frame& drawn() { return rs().lastFrame(); }

    World world;
};

}  // namespace silk::testing
