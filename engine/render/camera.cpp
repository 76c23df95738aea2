/*
 * Turns a camera's pose and lens into matrices and converts points between world space and screen
 * pixels. The way out multiplies by projection and view, then maps the result into the viewport's
 * pixel rectangle. The way back inverts no matrix: it rebuilds the point from the field of view or
 * the orthographic size. Both start from pixelRect, so they match only when given the same screen
 * size.
 */
#include "engine/render/camera.h"

namespace silk {

Rect Camera::pixelRect(Vector2 s) const {
    return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::aspect(Vector2 s) const {
    Rect r = pixelRect(s);
    // A viewport without height gets aspect 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::view() const {
    return Matrix4::trs(position, rotation.normalized()).inverse();
}

Matrix4 Camera::projection(float aspectRatio) const {
    if (orthographic) {
        // orthographicSize is half the height: 5 at aspect 2 spans -10 to 10 across and -5 to 5
        // upwards.
        float h = orthographicSize, w = orthographicSize * aspectRatio;
        return Matrix4::orthographic(-w, w, -h, h, nearClip, farClip);
    }
    return Matrix4::perspective(fieldOfView, aspectRatio, nearClip, farClip);
}

ScreenProjection Camera::screenProjection(Vector2 screenSize) const {
    ScreenProjection p;
    p.rect = pixelRect(screenSize);
    p.view = view();
    p.viewProjection = projection(aspect(screenSize)) * p.view;
    p.orthographic = orthographic;
    return p;
}

Vector3 ScreenProjection::toScreen(Vector3 world) const {
    const Rect& r = rect;
    Vector4 clip = viewProjection * Vector4(world, 1.0f);
    float depth = view.transformPoint(world).z;
    float w = orthographic ? 1.0f : clip.w;
    // A point level with the camera has w near 0 in perspective; the floor keeps the division
    // below from dividing by zero.
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    float nx = clip.x / w, ny = clip.y / w;
    // Maps -1..1 onto the viewport: nx 0.5 in a rectangle 800 pixels wide starting at 0 gives x
    // 600.
    return {r.x + (nx + 1) * 0.5f * r.width, r.y + (ny + 1) * 0.5f * r.height, depth};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    Rect r = pixelRect(screenSize);
    float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    Vector3 local;
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect(screenSize);
        local = {nx * w, ny * h, screen.z};
    } else {
        // Half the view height at depth 1, so it grows with depth: at 90 degrees and depth 10 the
        // top edge is 10 above the centre.
        float t = std::tan(fieldOfView * kDegToRad * 0.5f);
        local = {nx * t * aspect(screenSize) * screen.z, ny * t * screen.z, screen.z};
    }
    return position + rotation.normalized() * local;
}

Ray Camera::screenPointToRay(Vector2 screen, Vector2 screenSize) const {
    Vector3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearClip}, screenSize);
    // Orthographic rays are parallel, so each pixel shares the forward direction; in perspective
    // it comes from two depths under the same pixel.
    if (orthographic) return {nearPoint, forward().normalized()};
    Vector3 farPoint = screenToWorldPoint({screen.x, screen.y, farClip}, screenSize);
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

}  // namespace silk
