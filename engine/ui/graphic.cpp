/*
 * Registers the colour and raycast switch as the fields derived graphics build on.
 */
#include "engine/ui/graphic.h"

namespace silk::ui {

void Graphic::describe(Describe<Graphic>& d) {
    d.field("color", &Graphic::color_);
    d.field("raycastTarget", &Graphic::raycastTarget_);
}
SILK_COMPONENT(Graphic);

}  // namespace silk::ui
