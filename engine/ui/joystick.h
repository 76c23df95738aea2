#pragma once
// The on-screen stick: a finger that goes down on it drags the knob, which follows within `radius`
// canvas units of the centre (half the stick's smaller side when 0) and springs back when the finger
// lifts. horizontal() and vertical() give the deflection, each in [-1, 1] and together at most 1 long.
// While the input's joystick override is set (scripts, the autoplay player), it is the deflection
// instead, and the knob shows it.
//
//   Vector2 d{joystick->horizontal(), joystick->vertical()};

#include "engine/core/describe.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace silk::ui {


class Joystick : public Component, public PointerHandler {
public:
    static void describe(Describe<Joystick>& d);

    float horizontal() const { return deflection().x; }
    float vertical() const { return deflection().y; }
    Vector2 deflection() const;
    bool held() const { return held_; }

    RectTransform* knob() const;
    void setKnob(RectTransform* knob) { knob_ = knob; }
    float radius() const;
    void setRadius(float r) { radius_ = r; }

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return true; }
    float dragThreshold() const override { return 0; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    void onLateFrame() override;
    void onDisable() override;

private:
    void follow(Vector2 pixels);
    void release();

    Ref<RectTransform> knob_;
    float radius_ = 0;
    Vector2 stick_;  // from the finger
    bool held_ = false;
    int finger_ = -1;
};

}  // namespace silk::ui
