// A running scene full of rendering components costs no heap allocation per frame once its lists have
// grown: lines re-set every frame, a trail behind a moving object, particles born and dying, a rig,
// and a screen overlay. Nor does the flight recorder keeping a frame's input.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/app/recorder.h"
#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/physics/components/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/light.h"
#include "engine/render/components/line_renderer.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/components/rig_model.h"
#include "engine/render/components/scene_lighting.h"
#include "engine/render/components/sprite_renderer.h"
#include "engine/render/components/trail_renderer.h"
#include "engine/render/render_system.h"
#include "tests/support/heap_counter.h"

namespace silk {
namespace {

TEST(FrameAllocations, SteadyFramesOfRenderingComponentsAllocateNothing) {
    log::setEcho(false);
    World world;
    RenderSystem& rs = RenderSystem::of(world);
    GameObject* cam = world.createObject("Camera");
    cam->transform().setPosition({0, 3, -12});
    cam->addComponent<CameraComponent>();
    world.createObject("Sun")->addComponent<Light>();
    world.createObject("Lamp")->addComponent<Light>()->type = LightType::Point;
    world.createObject("Environment")->addComponent<SceneLighting>();
    for (int i = 0; i < 60; ++i) {
        GameObject* g = world.createObject("Prop" + std::to_string(i));
        g->transform().setPosition({static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) * 2});
        auto* m = g->addComponent<MeshRenderer>();
        m->shape = i % 3 == 0 ? MeshShape::Sphere : i % 3 == 1 ? MeshShape::Capsule : MeshShape::Box;
        m->color = i % 2 ? Color::red() : Color::blue();
    }
    GameObject* heroObj = world.createObject("Hero");
    heroObj->setActive(false);
    heroObj->addComponent<RigModel>()->rig = "hero";
    heroObj->setActive(true);
    auto* rope = world.createObject("Rope")->addComponent<LineRenderer>();
    rope->setPositionCount(12);
    GameObject* flyer = world.createObject("Flyer");
    flyer->addComponent<TrailRenderer>()->time = 0.3f;
    auto* fx = world.createObject("Sparks")->addComponent<ParticleSystem>();
    fx->rateOverTime = 120;
    fx->lifetime = {0.5f, 0.5f};
    fx->shape = ParticleShape::Sphere;
    world.createObject("Mark")->addComponent<SpriteRenderer>()->billboard = true;
    rs.addOverlay(0, [](Frame& f) {
        UiQuad q;
        q.rect = {10, 10, 100, 20};
        f.uiQuad(q);
    });

    auto step = [&](int frame) {
        // What game code does every frame: re-set the rope's points, move things.
        float t = static_cast<float>(frame) / 60.0f;
        for (int i = 0; i < rope->positionCount(); ++i)
            rope->setPosition(i, {static_cast<float>(i) * 0.5f, std::sin(t + static_cast<float>(i)), 2});
        flyer->transform().setPosition({std::cos(t) * 4, 2, std::sin(t) * 4});
        heroObj->transform().setRotation(Quaternion::euler(0, t * 30, 0));
        world.frame(1.0f / 60.0f);
    };
    int frame = 0;
    long start = heap::count();
    for (; frame < 180; ++frame) step(frame);  // lists grow to the scene's size
    long before = heap::count();
    ASSERT_GT(before - start, 0) << "the counter sees the first frames' growth";
    for (; frame < 300; ++frame) step(frame);
    EXPECT_EQ(heap::count() - before, 0);
    EXPECT_GT(fx->particleCount(), 30);
    EXPECT_EQ(rs.lastFrame().meshDraws.size(), 60u);
    EXPECT_GT(rs.lastFrame().skinnedDraws.size(), 0u) << "the hero is drawn, skinned";
    EXPECT_EQ(rs.lastFrame().lines.size(), 2u);
}

// Game code blinks alerts, shows effects and casts rays every frame: once an object has been shown and
// hidden, showing it again allocates nothing, and neither does a ray that hits.
TEST(FrameAllocations, ShowingAnObjectAgainAndARayThatHitsAllocateNothing) {
    log::setEcho(false);
    World world;
    PhysicsSystem::install(world);
    GameObject* floor = world.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({20, 1, 20});
    GameObject* alert = world.createObject("Alert");
    alert->addComponent<MeshRenderer>();
    world.createObject("Child")->transform().setParent(&alert->transform());
    for (int i = 0; i < 4; ++i) {
        alert->setActive(i % 2 == 1);
        world.frame(1.0f / 60.0f);
    }
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100, kAllLayers, hit));
    long before = heap::count();
    bool hitEveryTime = true;
    for (int i = 0; i < 20; ++i) {
        alert->setActive(i % 2 == 1);
        hitEveryTime = Physics::raycast({0, 5, 0}, {0, -1, 0}, 100, kAllLayers, hit) && hitEveryTime;
    }
    EXPECT_EQ(heap::count() - before, 0);
    EXPECT_TRUE(hitEveryTime);
    EXPECT_NEAR(hit.distance, 5, 1e-3);
}

// The flight recorder runs in every game: a frame of fingers, keys and clock readings is written into
// its ring (and a minute's worth let go) without an allocation.
TEST(FrameAllocations, RecordingAFrameOfInputAllocatesNothing) {
    log::setEcho(false);
    World world;
    Input& in = Input::of(world);
    replay::Header header;
    header.step = 1.0f / 60.0f;
    const std::string folder = (std::filesystem::temp_directory_path() / "frame-alloc-flight").string();
    Recorder recorder(world, header, folder);
    recorder.loopStarts();
    auto step = [&](int frame) {
        const float x = static_cast<float>(frame % 1000);
        in.pointerDown(0, {x, 100});
        in.pointerMove(0, {x + 1, 101});
        in.pointerUp(0, {x + 2, 102});
        in.keyDown({input::Key::Enter});
        in.keyUp(input::Key::Enter);
        (void)wall_clock::now();
        recorder.beforeFrame(1.0f / 60.0f);
        world.frame(1.0f / 60.0f);
    };
    int frame = 0;
    // Past the minute, so frames are let go as new ones come.
    for (; frame < 4000; ++frame) step(frame);
    long before = heap::count();
    for (; frame < 4300; ++frame) step(frame);
    EXPECT_EQ(heap::count() - before, 0);
    EXPECT_GT(recorder.flight().firstFrame(), 300u);
}

}  // namespace
}  // namespace silk
