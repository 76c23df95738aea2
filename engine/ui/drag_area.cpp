/*
 * Stores the state of a drag before passing each pointer event on, so listeners already see it
 * through dragging() and last().
 */
#include "engine/ui/drag_area.h"

namespace silk::ui {

void DragArea::describe(Describe<DragArea>& d) {
    d.field("onBeginDrag", &DragArea::onBeginDrag);
    d.field("onDrag", &DragArea::onDrag);
    d.field("onEndDrag", &DragArea::onEndDrag);
}
SILK_COMPONENT(DragArea);

void DragArea::onPointerBeginDrag(const PointerEvent& e) {
    dragging_ = true;
    last_ = e;
    last_.hit = nullptr;  // only good for the call
    onBeginDrag.invoke(e);
}

void DragArea::onPointerDrag(const PointerEvent& e) {
    last_ = e;
    last_.hit = nullptr;
    onDrag.invoke(e);
}

void DragArea::onPointerEndDrag(const PointerEvent& e) {
    // Cleared before onEndDrag fires, while last_ keeps the final event for later readers.
    dragging_ = false;
    last_ = e;
    last_.hit = nullptr;
    onEndDrag.invoke(e);
}

}  // namespace silk::ui
