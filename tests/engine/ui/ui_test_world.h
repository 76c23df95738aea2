#pragma once
// A small world with a screen of a chosen size, a null renderer and helpers that build UI elements
// from code and drive fingers through the input system, one simulated frame at a time.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace silk::ui::test {

class UiWorld {
public:
    explicit UiWorld(Vector2 screen = {1080, 1920}) : input(Input::of(world)) {
        log::setEcho(false);
        resize(screen);
    }

    void resize(Vector2 s) {
        screen = s;
        input.setScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
        renderer.setTargetSize(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    GameObject* canvas(const char* name = "Canvas", int sortOrder = 0) {
        GameObject* o = world.createObject(name);
        o->addComponent<RectTransform>();
        o->addComponent<Canvas>()->setSortOrder(sortOrder);
        return o;
    }

    // An element under `parent` with a fixed size at `position` from the parent's centre, unless the
    // anchors say otherwise.
    GameObject* element(const char* name, GameObject* parent, Vector2 size, Vector2 position = {},
                        Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                        Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* o = world.createObject(name, &parent->transform());
        auto* r = o->addComponent<RectTransform>();
        r->setAnchors(anchorMin, anchorMax);
        r->setPivot(pivot);
        r->setSizeDelta(size);
        r->setAnchoredPosition(position);
        return o;
    }

    // An element drawing a plain colour, which also makes it a raycast target.
    GameObject* panel(const char* name, GameObject* parent, Vector2 size, Vector2 position = {}) {
        GameObject* o = element(name, parent, size, position);
        o->addComponent<Image>();
        return o;
    }

    UiSystem& ui() { return UiSystem::of(world); }
    RectTransform& rect(GameObject* o) { return *o->getComponent<RectTransform>(); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
    }
    // Lays out and draws into `frame` as the render system's overlay would.
    Frame& draw() {
        frame.clear();
        ui().draw(frame, renderer, screen);
        return frame;
    }
    // Where the element's centre is on the screen now, in pixels.
    Vector2 centerOf(GameObject* o) {
        Vector2 c;
        EXPECT_TRUE(ui().screenCenter(*o, c)) << o->name() << " is not laid out";
        return c;
    }

    // Fingers, each taking effect in the next frame.
    void press(Vector2 p, int finger = 0) { input.pointerDown(finger, p); }
    void move(Vector2 p, int finger = 0) { input.pointerMove(finger, p); }
    void release(Vector2 p, int finger = 0) { input.pointerUp(finger, p); }
    // Down in one frame, up in the next.
    void tap(Vector2 p) {
        press(p);
        frames();
        release(p);
        frames();
    }

    World world;
    Input& input;
    NullRenderer renderer;
    Frame frame;
    Vector2 screen;
};

inline void expectRect(Rect got, Rect want, float tolerance = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.width, want.width, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
}

}  // namespace silk::ui::test
