/*
 * Maps two flags, interactable and pressed, to a tint on the target graphic and a visual scale on
 * the rect. Pointer events and setters change the flags and then call refresh(), which derives the
 * whole look again, so a new state belongs there. Disabling the component bypasses refresh() and
 * restores the neutral look.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace silk::ui {

void Selectable::describe(Describe<Selectable>& d) {
    d.field("interactable", &Selectable::interactable_);
    d.field("targetGraphic", &Selectable::targetGraphic_);
    d.field("normalColor", &Selectable::normalColor_);
    d.field("pressedColor", &Selectable::pressedColor_);
    d.field("disabledColor", &Selectable::disabledColor_);
    d.field("pressedScale", &Selectable::pressedScale_);
    d.field("clickSound", &Selectable::clickSound_);
}
SILK_COMPONENT(Selectable);

void Selectable::onCreate() {
    if (!targetGraphic_) targetGraphic_ = getComponent<Graphic>();
    refresh();
}

void Selectable::onDisable() {
    pressed_ = false;
    // White and 1 instead of refresh(), which would leave the normal or disabled colour on the
    // graphic.
    if (Graphic* g = targetGraphic()) g->setTint(Color::white());
    if (auto* r = getComponent<RectTransform>()) r->setVisualScale(1);
}

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }

void Selectable::setTargetGraphic(Graphic* g) {
    // The old graphic would otherwise keep the tint of the current state, since refresh() reaches
    // only the new one.
    if (Graphic* old = targetGraphic()) old->setTint(Color::white());
    targetGraphic_ = g;
    refresh();
}

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // Drops the press, so that turning the control on again under a held finger shows the normal
    // look.
    if (!on) pressed_ = false;
    refresh();
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    refresh();
}

void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    refresh();
}

void Selectable::refresh() {
    Color tint = !interactable_ ? disabledColor_ : (pressed_ ? pressedColor_ : normalColor_);
    if (Graphic* g = targetGraphic()) g->setTint(tint);
    if (auto* r = getComponent<RectTransform>()) r->setVisualScale(pressed_ && interactable_ ? pressedScale_ : 1.0f);
}

}  // namespace silk::ui

namespace silk::ui {

void Selectable::reportTap() {
    if (!clickSound_) return;
    if (UiSystem* ui = UiSystem::find(world())) ui->tapped.invoke(*this);
}

}  // namespace silk::ui
