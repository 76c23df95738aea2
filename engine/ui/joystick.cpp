/*
 * Turns one finger's position into a stick vector at most 1 long and, in the late frame step,
 * places the knob from it. The press claims the finger, drags by that finger update the vector,
 * and its lift or the component's disabling zeroes it. Both the readers and the knob go through
 * deflection(), where an input override wins.
 */
#include "engine/ui/joystick.h"

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace silk::ui {

void Joystick::describe(Describe<Joystick>& d) {
    d.field("knob", &Joystick::knob_);
    d.field("radius", &Joystick::radius_);
}
SILK_COMPONENT(Joystick);

RectTransform* Joystick::knob() const { return knob_.get(); }

float Joystick::radius() const {
    if (radius_ > 0) return radius_;
    RectTransform* r = getComponent<RectTransform>();
    if (!r) return 100;
    Vector2 s = r->size();
    // At least 1, because follow() divides by the radius and a rect without size would give 0.
    return std::max(1.0f, std::min(s.x, s.y) * 0.5f);
}

Vector2 Joystick::deflection() const {
    if (Input* in = Input::find(world()); in && in->hasJoystickOverride()) return in->joystickOverride();
    return stick_;
}

void Joystick::follow(Vector2 pixels) {
    RectTransform* r = getComponent<RectTransform>();
    Vector2 local;
    if (!r || !r->screenToLocal(pixels, local)) return;
    Vector2 size = r->lastLayout().size;
    Vector2 fromCenter{local.x - size.x * 0.5f, local.y - size.y * 0.5f};
    // With a radius of 100, 50 units right of the centre gives (0.5, 0); 200 units gives (2, 0),
    // cut to (1, 0).
    Vector2 d = fromCenter / radius();
    if (d.sqrLength() > 1) d = d.normalized();
    stick_ = d;
}

void Joystick::release() {
    held_ = false;
    finger_ = -1;
    stick_ = {};
}

void Joystick::onPointerDown(const PointerEvent& e) {
    if (held_) return;  // one finger steers
    held_ = true;
    finger_ = e.finger;
    follow(e.position);
}

void Joystick::onPointerDrag(const PointerEvent& e) {
    if (held_ && e.finger == finger_) follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent& e) {
    if (e.finger == finger_) release();
}

void Joystick::onDisable() { release(); }

void Joystick::onLateFrame() {
    RectTransform* k = knob();
    if (!k) return;
    Vector2 at = deflection() * radius();
    if (!(k->anchoredPosition() == at)) k->setAnchoredPosition(at);
}

}  // namespace silk::ui
