#pragma once
// One laid-out UI element as the UI system sees it in a frame: where its rect lands on the screen and
// what it inherits from above (opacity, interactivity, clipping). Built fresh by every layout pass
// into a list kept in draw order; components read their own node while drawing and handling input.

#include <cmath>

#include "engine/core/math.h"
#include "engine/render/frame.h"

namespace silk {
class GameObject;
}

namespace silk::ui {

class Canvas;
class Graphic;
class RectTransform;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null for a plain transform inside a canvas
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;       // the canvas drawing this node (the nearest one above, or its own)

    // The rect in its own units: size, and the pivot as a fraction of it. The pivot sits at `origin`.
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};
    // Screen pixels: where the pivot lands and how one local unit along x and y maps onto the screen.
    Vector2 origin;
    Vector2 axisX{1, 0}, axisY{0, 1};

    float alpha = 1;           // canvas groups above, multiplied
    bool interactable = true;  // canvas groups above
    bool raycasts = true;      // canvas groups and the canvas's own setting
    bool visible = true;       // false for world-space elements behind the camera
    bool clipped = false;
    Rect clip;                 // pixels, when clipped
    int end = 0;               // one past the last node of this subtree

    // A point of the rect given in units from its bottom-left corner.
    Vector2 point(Vector2 fromCorner) const {
        Vector2 l{fromCorner.x - size.x * pivot.x, fromCorner.y - size.y * pivot.y};
        return origin + axisX * l.x + axisY * l.y;
    }
    Vector2 center() const { return point({size.x * 0.5f, size.y * 0.5f}); }
    // Units from the bottom-left corner of the point under `screen`; false when the mapping is flat.
    bool toLocal(Vector2 screen, Vector2& out) const {
        float det = axisX.x * axisY.y - axisX.y * axisY.x;
        if (std::fabs(det) < 1e-12f) return false;
        Vector2 d = screen - origin;
        float lx = (d.x * axisY.y - d.y * axisY.x) / det;
        float ly = (axisX.x * d.y - axisX.y * d.x) / det;
        out = {lx + size.x * pivot.x, ly + size.y * pivot.y};
        return true;
    }
    bool contains(Vector2 screen) const {
        if (!visible || (clipped && !clip.contains(screen))) return false;
        Vector2 l;
        return toLocal(screen, l) && l.x >= 0 && l.y >= 0 && l.x <= size.x && l.y <= size.y;
    }
    float scaleX() const { return axisX.length(); }
    float scaleY() const { return axisY.length(); }
    float rotation() const { return std::atan2(axisX.y, axisX.x) * kRadToDeg; }
    // The axis-aligned pixel box around the (possibly turned) rect.
    Rect bounds() const {
        Vector2 c[4] = {point({0, 0}), point({size.x, 0}), point({0, size.y}), point(size)};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vector2& p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // A part of the rect (units from its bottom-left corner) as a screen quad, turned with the element.
    UiQuad quad(Rect part) const {
        float sx = scaleX(), sy = scaleY();
        UiQuad q;
        q.rect = {origin.x + (part.x - size.x * pivot.x) * sx, origin.y + (part.y - size.y * pivot.y) * sy,
                  part.width * sx, part.height * sy};
        q.rotation = rotation();
        if (q.rotation != 0 && q.rect.width != 0 && q.rect.height != 0)
            q.pivot = {(origin.x - q.rect.x) / q.rect.width, (origin.y - q.rect.y) / q.rect.height};
        q.clipped = clipped;
        q.clip = clip;
        return q;
    }
    // The rect in pixels as text is set into it (text does not turn).
    Rect textRect() const { return quad({0, 0, size.x, size.y}).rect; }
};

}  // namespace silk::ui
