#pragma once
// Drag events for data and for code that does not want to be a PointerHandler itself: a finger that
// goes down on this element (or on anything below it that takes no drag) and moves past the drag
// threshold fires onBeginDrag, then onDrag for every move and onEndDrag when it lifts. Each event
// carries the press position and the current one in pixels (PointerEvent::pixelsPerUnit turns them
// into canvas units).
//
//   dragged_ = area->onDrag.addListener([this](const silk::ui::PointerEvent& e) { follow(e.position - e.pressPosition); });
//   (dragged_ is a silk::Connection member: the subscription ends with it.)

#include "engine/core/event.h"
#include "engine/ui/pointer_handler.h"

namespace silk::ui {

class DragArea : public Component, public PointerHandler {
public:
    static void describe(Describe<DragArea>& d);

    Event<PointerEvent> onBeginDrag;
    Event<PointerEvent> onDrag;
    Event<PointerEvent> onEndDrag;

    bool dragging() const { return dragging_; }
    // The current drag (or the last one, once it ended).
    const PointerEvent& last() const { return last_; }

    bool handlesDrag() const override { return true; }
    void onPointerBeginDrag(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerEndDrag(const PointerEvent& e) override;
    void onDisable() override { dragging_ = false; }

private:
    bool dragging_ = false;
    PointerEvent last_;
};

}  // namespace silk::ui
