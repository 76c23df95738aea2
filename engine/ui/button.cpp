#include "engine/ui/button.h"

namespace silk::ui {

void Button::describe(Describe<Button>& d) {
    d.base<Selectable>();
    d.field("onClick", &Button::onClick);
    d.op("Click", &Button::click);
}
SILK_COMPONENT(Button);

void Button::onPointerClick(const PointerEvent&) {
    // The click sounds before what the click does (which may cover the game with an advertisement).
    if (interactable_ && isActiveAndEnabled()) reportTap();
    click();
}

void Button::click() {
    if (interactable_ && isActiveAndEnabled()) onClick.invoke();
}

}  // namespace silk::ui
