#pragma once
// A value between minValue and maxValue shown as a fill and a handle, set by code or dragged.
// The fill rect's anchors grow with the value along `direction`; the handle's anchors sit at it. A
// finger going down on the slider sets the value at once and dragging follows it, across the rect the
// handle moves in (the handle's parent, else the fill's parent, else the slider). A non-interactable
// slider is a plain progress bar. onValueChanged fires whenever the value changes, by code too.
//
//   bar->setValue(bar->value() + 1);

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace silk::ui {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    static void describe(Describe<Slider>& d);

    Event<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clamp01(t)); }
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection d);
    RectTransform* fillRect() const;
    RectTransform* handleRect() const;
    void setFillRect(RectTransform* r);
    void setHandleRect(RectTransform* r);

    bool handlesDrag() const override { return interactable_; }
    float dragThreshold() const override { return 0; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onCreate() override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void setFromPointer(Vector2 pixels);
    void updateVisuals();

    Ref<RectTransform> fill_, handle_;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float min_ = 0, max_ = 1;
    bool whole_ = false;
    float value_ = 0;
};

}  // namespace silk::ui

SILK_ENUM(silk::ui::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
