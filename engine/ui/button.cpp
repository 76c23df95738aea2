#include "engine/ui/button.h"

namespace silk::ui {

void Button::describe(Describe<Button>& d) {
    d.base<Selectable>();
    d.field("onClick", &Button::onClick);
    d.op("Click", &Button::click);
}
SILK_COMPONENT(Button);

void Button::click() {
    if (interactable_ && isActiveAndEnabled()) onClick.invoke();
}

}  // namespace silk::ui
