#pragma once
// What a frame is seen from, and the conversions between world and screen that gameplay needs
// (tap to ray, a hint following an enemy on screen). Screen points are pixels, origin bottom-left.

#include "engine/core/matrix4.h"
#include "engine/render/types.h"

namespace silk {

enum class ClearMode : uint8_t {
    Sky,        // the frame's sky (gradient or flat)
    Color,      // clearColor
    DepthOnly,  // draws over what is there, e.g. a second camera on top
    Nothing,
};

// What worldToScreenPoint works with, made once to take many points through (a world-space canvas).
struct ScreenProjection {
    Rect rect;  // the viewport in pixels
    Matrix4 view, viewProjection;
    bool orthographic = false;
    Vector3 toScreen(Vector3 world) const;
};

struct Camera {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in metres
    ClearMode clear = ClearMode::Sky;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
    Rect viewport{0, 0, 1, 1};  // normalised: a fraction of the screen

    Vector3 forward() const { return rotation * Vector3::forward(); }
    Vector3 up() const { return rotation * Vector3::up(); }
    Vector3 right() const { return rotation * Vector3::right(); }

    // The viewport in pixels on a screen of `screenSize` pixels.
    Rect pixelRect(Vector2 screenSize) const;
    float aspect(Vector2 screenSize) const;
    Matrix4 view() const;
    Matrix4 projection(float aspect) const;
    Matrix4 viewProjection(Vector2 screenSize) const { return projection(aspect(screenSize)) * view(); }

    // x, y in pixels; z the depth in metres along the camera's forward (negative behind the camera).
    Vector3 worldToScreenPoint(Vector3 world, Vector2 screenSize) const {
        return screenProjection(screenSize).toScreen(world);
    }
    ScreenProjection screenProjection(Vector2 screenSize) const;
    // The world point at `screen.z` metres in front of the camera under pixel (screen.x, screen.y).
    Vector3 screenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
    // From the near plane through the pixel; direction normalised.
    Ray screenPointToRay(Vector2 screen, Vector2 screenSize) const;
};

}  // namespace silk
