#pragma once
// What the UI event system hands to the components under a finger. Any component can take part by
// also deriving from PointerHandler (the UI controls do; so can a game component such as a page strip
// that follows drags): the system finds the nearest handler at or above the element that was hit.
//
//   class PageSwiper : public silk::Component, public silk::ui::PointerHandler {
//       bool handlesDrag() const override { return true; }
//       void onPointerDrag(const silk::ui::PointerEvent& e) override { ... e.position - e.pressPosition ... }
//   };

#include "engine/core/math.h"

namespace silk {
class GameObject;
}

namespace silk::ui {

struct PointerEvent {
    int finger = 0;
    Vector2 position;       // pixels, origin bottom-left
    Vector2 pressPosition;  // where the finger went down
    Vector2 delta;          // moved since the last event of this finger
    float pixelsPerUnit = 1;  // of the canvas the handler sits in: divide pixels by it for canvas units
    GameObject* hit = nullptr;  // the element under the finger when it went down
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    // Which events the handler takes. The press handler is the nearest one taking presses (down, up,
    // click); the drag handler the nearest one taking drags, which may be a different object.
    virtual bool handlesPress() const { return false; }
    virtual bool handlesDrag() const { return false; }
    // Pixels a finger must travel before a drag begins; 0 makes every move a drag (sliders, sticks).
    virtual float dragThreshold() const { return -1; }  // -1: the system's default

    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Released over the same press handler it went down on, without a drag taking the finger over.
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onPointerBeginDrag(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerEndDrag(const PointerEvent&) {}
};

}  // namespace silk::ui
