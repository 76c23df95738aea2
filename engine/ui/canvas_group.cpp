/*
 * Registers the panel's opacity and two input switches as fields under the names given here.
 */
#include "engine/ui/canvas_group.h"

namespace silk::ui {

void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.field("alpha", &CanvasGroup::alpha_);
    d.field("interactable", &CanvasGroup::interactable_);
    d.field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
}
SILK_COMPONENT(CanvasGroup);

}  // namespace silk::ui
