#pragma once
// The common part of the controls (button, toggle, slider, input field): whether it reacts, and the
// feedback while a finger holds it down. The target graphic (this object's own graphic unless the
// scene names another) is tinted with the state's colour and the element drawn at pressedScale while
// pressed, neither of which touches the graphic's colour or the transform.

#include "engine/core/describe.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"

namespace silk::ui {

class Selectable : public Component, public PointerHandler {
public:
    static void describe(Describe<Selectable>& d);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool pressed() const { return pressed_; }
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);

    bool handlesPress() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    void onCreate() override;
    void onEnable() override { refresh(); }
    void onDisable() override;

    // Taps on it make the UI's click sound (a full-screen tap area would click at every tap).
    bool clickSound() const { return clickSound_; }

protected:
    void refresh();
    // Tells the UI a finger tapped this control.
    void reportTap();

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Color normalColor_ = Color::white();
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale_ = 0.95f;
    bool pressed_ = false;
    bool clickSound_ = true;
};

}  // namespace silk::ui
