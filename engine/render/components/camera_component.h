#pragma once
// The camera on an object: the world is seen from its transform, through its lens settings. Scene files
// call it "Camera". Screen points are pixels of the render system's screen, origin bottom-left.
//
//   CameraComponent* cam = CameraComponent::current();   // the current world's main camera
//   Ray ray = cam->screenPointToRay(input::pointerPosition());
//   Vector3 p = cam->worldToScreenPoint(enemy.position());  // p.z < 0: behind the camera

#include "engine/core/describe.h"
#include "engine/render/camera.h"

namespace silk {

class CameraComponent : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    ClearMode clear = ClearMode::Sky;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
    Vector4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the screen
    bool main = false;             // preferred over other cameras as the one the world is seen through

    static void describe(Describe<CameraComponent>& d);

    // The main camera of the current world, or null.
    static CameraComponent* current();
    // The first enabled camera flagged main, else the first enabled one.
    static CameraComponent* findMain(const World& world);

    // This camera where its object is now.
    Camera view() const;
    Vector2 screenSize() const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Ray screenPointToRay(Vector2 screen) const;
};

}  // namespace silk
