// One frame of the render system: the rendering components, found through the per-type index, put
// into the renderer's frame.
#include <algorithm>

#include "engine/core/log.h"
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

namespace silk {

namespace {

// Calls fn for the active, enabled components of type T, but returns the length of the whole index
// list, disabled ones included. That is the number visited_ adds up: with 5 lights of which 2 are
// enabled, fn runs twice and 5 is returned.
template <class T, class Fn> int forEachEnabled(const World& world, Fn&& fn) {
    const std::vector<Component*>& list = world.index(TypeInfo::of<T>());
    for (Component* c : list)
        if (c->isActiveAndEnabled()) fn(static_cast<T&>(*c));
    return static_cast<int>(list.size());
}

}  // namespace

void RenderSystem::animate(float dt) {
    // With no time passed, as in a pause, particles hold still; render still submits them.
    if (dt <= 0) return;
    forEachEnabled<ParticleSystem>(*world_, [&](ParticleSystem& p) { p.step(dt, *this); });
}

void RenderSystem::render() {
    visited_ = 0;
    Frame& f = renderer_->beginFrame();
    frame_ = &f;
    CameraComponent* cam = mainCamera();
    // mainCamera reports no count, so the cameras it chose from are added here.
    visited_ += static_cast<int>(world_->index(TypeInfo::of<CameraComponent>()).size());
    gatherEnvironment(f);
    if (cam) {
        // Must come before gatherLights, which measures distances from f.camera.position.
        f.camera = cam->view();
        gatherLights(f);
        gatherWorld(f);
    } else {
        // Nothing to see the world through: a plain clear, and whatever the overlays draw.
        f.camera = Camera{};
        f.camera.clear = ClearMode::Color;
        f.camera.clearColor = Color::black();
    }
    drawOverlays(f);
    // The frame has to be drawn before the screenshots below can read its pixels.
    renderer_->endFrame();
    if (shots_.empty()) return;
    // Read back before the window swaps buffers, while the pixels are still there.
    for (ShotRequest& s : shots_) {
        bool ok = renderer_->saveScreenshot(s.path);
        // The callback is optional, and calling an empty std::function would throw.
        if (s.done) s.done(ok);
    }
    shots_.clear();
}

void RenderSystem::gatherEnvironment(Frame& f) {
    const SceneLighting* env = nullptr;
    visited_ += forEachEnabled<SceneLighting>(*world_, [&](SceneLighting& s) {
        // The first enabled one in index order wins; later ones are counted but not applied.
        if (!env) env = &s;
    });
    if (env) {
        env->apply(f);
    } else {
        // beginFrame copies these from the previous frame, so without a reset the fog or sky of a
        // SceneLighting that is gone would linger.
        f.ambient = Ambient{};
        f.fog = Fog{};
        f.sky = Sky{};
        f.shadows = ShadowSettings{};
    }
}

void RenderSystem::gatherLights(Frame& f) {
    // The sun is the first directional light; of the others, the nearest to the camera are lit.
    struct Near {
        const Light* light;
        float distance;
    };
    Near nearest[kMaxSpotLights];
    int count = 0;
    const Light* sun = nullptr;
    Vector3 eye = f.camera.position;
    visited_ += forEachEnabled<Light>(*world_, [&](Light& l) {
        if (l.type == LightType::Directional) {
            if (!sun) sun = &l;
            return;
        }
        // Squared distance sorts the same as distance and saves the square root.
        float d = (l.transform().position() - eye).sqrLength();
        if (count < kMaxSpotLights) {
            nearest[count++] = {&l, d};
        } else {
            // The array is full and unsorted, so the farthest entry is looked up and gives way
            // only to a strictly nearer light. If it lies 5 units off (25 squared), a light at 4
            // units (16) replaces it, while another at 5 does not.
            Near* farthest = std::max_element(nearest, nearest + count, [](const Near& a, const Near& b) {
                return a.distance < b.distance;
            });
            if (d < farthest->distance) *farthest = {&l, d};
        }
    });
    if (sun) {
        f.sun.direction = sun->transform().forward();
        f.sun.color = sun->color;
        f.sun.intensity = sun->intensity;
        f.sun.shadows = sun->shadows;
    } else {
        // The sun also carries over between frames, so a sun that was removed or disabled has to
        // be switched off explicitly.
        f.sun.intensity = 0;
        f.sun.shadows = false;
    }
    for (int i = 0; i < count; ++i) {
        const Light& l = *nearest[i].light;
        SpotLight s;
        s.position = l.transform().position();
        s.direction = l.transform().forward();
        s.color = l.color;
        s.intensity = l.intensity;
        s.range = l.range;
        // A point light goes in as a spot with a full 360 degree cone, so both kinds share the
        // same slots.
        s.angle = l.type == LightType::Point ? 360.0f : l.spotAngle;
        f.addSpotLight(s);
    }
}

void RenderSystem::gatherWorld(Frame& f) {
    visited_ += forEachEnabled<MeshRenderer>(*world_, [&](MeshRenderer& m) { m.submit(f, *this); });
    visited_ += forEachEnabled<RigModel>(*world_, [&](RigModel& m) {
        // Rigs that are not skinned submit nothing here, though they still count as visited.
        if (m.skinned()) m.submit(f, *this);
    });
    visited_ += forEachEnabled<LineRenderer>(*world_, [&](LineRenderer& l) { l.submit(f, *this); });
    double now = world_->clock().time;
    visited_ += forEachEnabled<TrailRenderer>(*world_, [&](TrailRenderer& t) { t.submit(f, *this, now); });
    visited_ += forEachEnabled<SpriteRenderer>(*world_, [&](SpriteRenderer& s) { s.submit(f, *this); });
    visited_ += forEachEnabled<ParticleSystem>(*world_, [&](ParticleSystem& p) { p.submit(f, *this); });
}

}  // namespace silk
