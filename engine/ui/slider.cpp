/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle rects. Code
 * and pointer input meet in set(), which clamps, stores, updates the visuals and then notifies; a
 * pointer position first becomes a fraction of the track and then a value. Changes to the range,
 * direction or rects call updateVisuals() themselves, because they can move the picture while the
 * value stays the same.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace silk::ui {

void Slider::describe(Describe<Slider>& d) {
    d.base<Selectable>();
    d.field("fillRect", &Slider::fill_);
    d.field("handleRect", &Slider::handle_);
    d.field("direction", &Slider::direction_);
    d.field("minValue", &Slider::min_);
    d.field("maxValue", &Slider::max_);
    d.field("wholeNumbers", &Slider::whole_);
    d.field("value", &Slider::value_);
    d.field("onValueChanged", &Slider::onValueChanged);
    d.op("SetValue", &Slider::setValue);
}
SILK_COMPONENT(Slider);

RectTransform* Slider::fillRect() const { return fill_.get(); }
RectTransform* Slider::handleRect() const { return handle_.get(); }

void Slider::setFillRect(RectTransform* r) {
    fill_ = r;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handle_ = r;
    updateVisuals();
}

void Slider::onCreate() {
    Selectable::onCreate();
    // Assigned directly rather than through set(), so correcting the loaded value fires no event.
    value_ = clampValue(value_);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    set(value_, true);
    // set() returns early when the value is unchanged, yet its fraction may differ: 5 is at 0.5 in
    // 0 to 10 but at 0.25 in 0 to 20.
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    set(value_, true);
}

void Slider::setDirection(SliderDirection d) {
    direction_ = d;
    updateVisuals();
}

// An empty range counts as 0, which avoids dividing by zero.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : clamp01((value_ - min_) / (max_ - min_)); }

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    // Value and visuals are up to date before listeners run, so a listener that reads the slider
    // sees the new state.
    updateVisuals();
    if (notify) onValueChanged.invoke(v);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    auto axis = [vertical](Vector2 v, float a) {
        if (vertical) v.y = a;
        else v.x = a;
        return v;
    };
    if (RectTransform* f = fill_.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // The fill keeps the edge it starts from and moves the other one. At t = 0.25 it spans 0
        // to 0.25 along the axis, or 0.75 to 1 when reversed, and the full parent across it.
        if (reversed) lo = axis(lo, 1 - t);
        else hi = axis(hi, t);
        f->setAnchors(lo, hi);
    }
    if (RectTransform* h = handle_.get()) {
        float at = reversed ? 1 - t : t;
        // Both anchors share one point along the axis and stay 0 and 1 across it, so the handle
        // stretches with its parent's other side.
        h->setAnchors(axis({0, 0}, at), axis({1, 1}, at));
    }
}

void Slider::setFromPointer(Vector2 pixels) {
    // The track: the rect the handle moves in, else the one the fill grows in, else the slider's own.
    RectTransform* track = nullptr;
    if (RectTransform* h = handle_.get()) track = h->transform().parent() ? h->transform().parent()->gameObject().getComponent<RectTransform>() : nullptr;
    if (!track)
        if (RectTransform* f = fill_.get()) track = f->transform().parent() ? f->transform().parent()->gameObject().getComponent<RectTransform>() : nullptr;
    if (!track) track = getComponent<RectTransform>();
    Vector2 local;
    if (!track || !track->screenToLocal(pixels, local)) return;
    Vector2 size = track->lastLayout().size;
    bool vertical = direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    float length = vertical ? size.y : size.x;
    if (length <= 0) return;
    float t = clamp01((vertical ? local.y : local.x) / length);
    // The inverse of the mirroring in updateVisuals(). Right to left on a track 200 wide, a finger
    // at 50 gives 0.25, then 0.75, which is 7.5 in a range of 0 to 10.
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (interactable_) setFromPointer(e.position);
}

void Slider::onPointerDrag(const PointerEvent& e) {
    if (interactable_) setFromPointer(e.position);
}

}  // namespace silk::ui
