// Routing fingers to the controls under them.
#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system_detail.h"

namespace silk::ui {

namespace {

// The live handler behind a reference taken when the finger went down; null once it is gone,
// deactivated or disabled.
PointerHandler* live(const Ref<Component>& ref, PointerHandler* handler) {
    Component* c = ref.get();
    return c && c->isActiveAndEnabled() ? handler : nullptr;
}

struct Found {
    Component* component = nullptr;
    PointerHandler* handler = nullptr;
};

// The nearest handler at or above `from` that takes presses (or drags).
Found nearestHandler(GameObject* from, bool drag) {
    for (GameObject* o = from; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& up : o->components()) {
            auto* h = dynamic_cast<PointerHandler*>(up.get());
            if (!h || !up->isActiveAndEnabled()) continue;
            if (drag ? h->handlesDrag() : h->handlesPress()) return {up.get(), h};
        }
    }
    return {};
}

}  // namespace

PointerEvent UiSystem::event(const Finger& f, int finger, Vector2 at) const {
    PointerEvent e;
    e.finger = finger;
    e.position = at;
    e.pressPosition = f.pressPosition;
    e.delta = at - f.last;
    e.pixelsPerUnit = f.pixelsPerUnit;
    e.hit = f.hit.get();
    return e;
}

void UiSystem::routeFingers(Input& in) {
    for (const Touch& t : in.touches()) {
        if (t.fingerId < 0 || t.fingerId >= static_cast<int>(fingers_.size())) continue;
        Finger& f = fingers_[t.fingerId];
        // Down again while we hold it down: it was lifted and put down within one frame (a script's
        // release and its next press), so the lift happened where it last was.
        if (f.down && t.phase == TouchPhase::Began) release(f, t.fingerId, f.last);
        if (!f.down) {
            // A finger seen first as lifted went down and up within this frame (the pointer says so).
            bool began = t.phase == TouchPhase::Began ||
                         (t.phase == TouchPhase::Ended && t.fingerId == 0 && in.pointerPressed());
            if (!began) continue;
            press(f, t.fingerId, t.position);
        } else if (t.phase == TouchPhase::Moved || (t.phase == TouchPhase::Ended && !(t.position == f.last))) {
            move(f, t.fingerId, t.position);
        }
        if (t.phase == TouchPhase::Ended && f.down) release(f, t.fingerId, t.position);
    }
}

void UiSystem::press(Finger& f, int finger, Vector2 at) {
    f = Finger{};
    f.down = true;
    f.pressPosition = f.last = at;
    if (modal_ && modal_(at)) return;  // the layer over everything keeps the finger
    int i = hitNode(at);
    if (i < 0 || !nodes_[i].interactable) {
        focus(nullptr);  // a tap anywhere but the field being edited ends the edit
        return;
    }
    const UiNode& n = nodes_[i];
    f.hit = n.object;
    f.pixelsPerUnit = n.scaleY() > 0 ? n.scaleY() : 1.0f;
    Found p = nearestHandler(n.object, false);
    Found d = nearestHandler(n.object, true);
    f.press = p.component;
    f.pressHandler = p.handler;
    f.drag = d.component;
    f.dragHandler = d.handler;
    f.clickable = p.handler != nullptr;
    if (d.handler) f.threshold = d.handler->dragThreshold() >= 0 ? d.handler->dragThreshold() : dragThreshold;
    if (InputField* editing = focused(); editing && static_cast<Component*>(editing) != p.component) focus(nullptr);
    if (p.handler) p.handler->onPointerDown(event(f, finger, at));
}

void UiSystem::move(Finger& f, int finger, Vector2 at) {
    PointerEvent e = event(f, finger, at);
    f.last = at;
    PointerHandler* d = live(f.drag, f.dragHandler);
    if (!d) return;
    if (!f.dragging) {
        if (Vector2::distance(at, f.pressPosition) < std::max(f.threshold, 1e-4f)) return;
        f.dragging = true;
        // A drag taken by another element than the one pressed ends that press without a click.
        if (f.drag.id() != f.press.id()) {
            if (PointerHandler* p = live(f.press, f.pressHandler)) p->onPointerUp(e);
            f.press = {};
            f.pressHandler = nullptr;
            f.clickable = false;
        }
        d->onPointerBeginDrag(e);
        if (!live(f.drag, f.dragHandler)) return;
    }
    d->onPointerDrag(e);
}

void UiSystem::release(Finger& f, int finger, Vector2 at) {
    PointerEvent e = event(f, finger, at);
    if (f.dragging)
        if (PointerHandler* d = live(f.drag, f.dragHandler)) d->onPointerEndDrag(e);
    if (PointerHandler* p = live(f.press, f.pressHandler)) {
        p->onPointerUp(e);
        if (f.clickable && live(f.press, f.pressHandler)) {
            // A click needs the finger to come up over the element it went down on.
            int i = hitNode(at);
            if (i >= 0 && nodes_[i].interactable && nearestHandler(nodes_[i].object, false).component == f.press.get())
                p->onPointerClick(e);
        }
    }
    f = Finger{};
}

}  // namespace silk::ui
