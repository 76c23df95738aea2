/*
 * Puts a camera on a scene object, picks the one the world is seen through and converts points for
 * game code. Each conversion builds a fresh Camera from the transform and the fields, then passes
 * it the screen size of the world's render system. No result is kept between calls, so a moved
 * object or a changed field counts from the next call on.
 */
#include "engine/render/components/camera_component.h"

#include "engine/core/world.h"
#include "engine/render/components/render_enums.h"
#include "engine/render/render_system.h"

namespace silk {

// Scene files know it by the plain name; C++ keeps "Camera" for the lens and projection maths.
static const TypeRegistrar cameraRegistrar(TypeInfo::of<CameraComponent>(), "Camera");

// Scene files use these names as keys, so renaming one breaks files already written.
void CameraComponent::describe(Describe<CameraComponent>& d) {
    d.field("fieldOfView", &CameraComponent::fieldOfView);
    d.field("nearClip", &CameraComponent::nearClip);
    d.field("farClip", &CameraComponent::farClip);
    d.field("orthographic", &CameraComponent::orthographic);
    d.field("orthographicSize", &CameraComponent::orthographicSize);
    d.field("clear", &CameraComponent::clear);
    d.field("clearColor", &CameraComponent::clearColor);
    d.field("viewport", &CameraComponent::viewport);
    d.field("main", &CameraComponent::main);
}

// Null both without a current world and when that world has no enabled camera, so check it before
// use.
CameraComponent* CameraComponent::current() {
    World* w = World::current();
    return w ? findMain(*w) : nullptr;
}

CameraComponent* CameraComponent::findMain(const World& world) {
    CameraComponent* first = nullptr;
    for (Component* c : world.index(TypeInfo::of<CameraComponent>())) {
        if (!c->isActiveAndEnabled()) continue;
        auto* cam = static_cast<CameraComponent*>(c);
        if (cam->main) return cam;
        // Remembered only as the fallback: with B unflagged and C flagged after it, C is returned;
        // with C disabled, B is.
        if (!first) first = cam;
    }
    return first;
}

// Returns a copy that does not follow later changes. A lens field added to both types must be
// copied here too, or the copy keeps its default.
Camera CameraComponent::view() const {
    Camera c;
    c.position = transform().position();
    c.rotation = transform().rotation();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClip;
    c.farClip = farClip;
    c.orthographic = orthographic;
    c.orthographicSize = orthographicSize;
    c.clear = clear;
    c.clearColor = clearColor;
    // The vector's z and w hold width and height, not a far corner.
    c.viewport = {viewport.x, viewport.y, viewport.z, viewport.w};
    return c;
}

// An object outside a world, or in a world without a render system, gets the default size, so
// conversions still work there.
Vector2 CameraComponent::screenSize() const {
    if (gameObject().world())
        if (const RenderSystem* rs = RenderSystem::find(*gameObject().world())) return rs->screenSize();
    return {static_cast<float>(RenderSystem::kDefaultWidth), static_cast<float>(RenderSystem::kDefaultHeight)};
}

Vector3 CameraComponent::worldToScreenPoint(Vector3 world) const { return view().worldToScreenPoint(world, screenSize()); }

Vector3 CameraComponent::screenToWorldPoint(Vector3 screen) const { return view().screenToWorldPoint(screen, screenSize()); }

Ray CameraComponent::screenPointToRay(Vector2 screen) const { return view().screenPointToRay(screen, screenSize()); }

}  // namespace silk
