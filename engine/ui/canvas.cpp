/*
 * For a screen-space canvas, turns pixels into canvas units: scaleFor picks the pixels per unit,
 * and unitSize divides the screen by the scale kept from the last layout or, before any, by a
 * fresh one.
 */
#include "engine/ui/canvas.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace silk::ui {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("renderMode", &Canvas::renderMode_);
    d.field("scaleMode", &Canvas::scaleMode_);
    d.field("referenceResolution", &Canvas::reference_);
    d.field("sortOrder", &Canvas::sortOrder_);
    d.field("overrideSorting", &Canvas::overrideSorting_);
    d.field("raycast", &Canvas::raycast_);
}
SILK_COMPONENT(Canvas);

void Canvas::onCreate() { UiSystem::of(world()); }

// With the default reference under Fit, a 1080 x 2400 screen gives ratios 1 and 1.25, so the scale
// is 1.
float Canvas::scaleFor(Vector2 screen) const {
    float w = reference_.x > 0 ? screen.x / reference_.x : 1;
    float h = reference_.y > 0 ? screen.y / reference_.y : 1;
    float s = 1;
    switch (scaleMode_) {
        case CanvasScale::Fit: s = std::min(w, h); break;
        case CanvasScale::MatchWidth: s = w; break;
        case CanvasScale::MatchHeight: s = h; break;
    }
    // A zero-sized screen would give 0, which unitSize divides by.
    return s > 1e-6f ? s : 1.0f;
}

Canvas* Canvas::parentCanvas() const {
    // Starting at the parent keeps the canvas from finding itself.
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponentInParent<Canvas>() : nullptr;
}

Vector2 Canvas::unitSize() const {
    if (worldSpace()) {
        RectTransform* r = getComponent<RectTransform>();
        return r ? r->sizeDelta() : Vector2{100, 100};
    }
    if (laidOut_) return screen_ / scale_;
    Vector2 screen{kReferenceWidth, kReferenceHeight};
    if (Input* in = Input::find(world())) screen = in->screenSize();
    return screen / scaleFor(screen);
}

}  // namespace silk::ui
