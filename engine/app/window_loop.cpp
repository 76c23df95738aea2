#include "engine/app/window_loop.h"

#include <algorithm>

#include "engine/render/render_system.h"

namespace silk {

namespace {

// The window's key list and input's are the same list; the checks keep them so.
static_assert(static_cast<int>(Key::Back) == static_cast<int>(input::Key::Back));
static_assert(static_cast<int>(Key::Character) == static_cast<int>(input::Key::Character));
static_assert(static_cast<int>(Key::F12) == static_cast<int>(input::Key::F12));

input::Key toInputKey(Key k) { return static_cast<input::Key>(static_cast<int>(k)); }

}  // namespace

void WindowEvents::apply(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
        case T::PointerDown: input_.pointerDown(e.finger, e.position); break;
        case T::PointerMove: input_.pointerMove(e.finger, e.position); break;
        case T::PointerUp: input_.pointerUp(e.finger, e.position); break;
        case T::TextInput: input_.typeText(e.text); break;
        case T::KeyDown: input_.keyDown({toInputKey(e.key), e.keyCode, e.repeat, e.shift, e.control}); break;
        case T::KeyUp: input_.keyUp(toInputKey(e.key)); break;
        case T::FocusLost:
        case T::Minimized: setAway(true); break;
        case T::FocusGained:
        case T::Restored: setAway(false); break;
        case T::Resized:
            if (e.width > 0 && e.height > 0) {
                RenderSystem::of(world_).renderer().setTargetSize(e.width, e.height);
                input_.setScreenSize(e.width, e.height);
            }
            break;
        case T::Quit: world_.quit(); break;
    }
}

void WindowEvents::setAway(bool away) {
    if (away == away_) return;
    away_ = away;
    if (away) {
        pausedByUs_ = !world_.isPaused();
        if (pausedByUs_) world_.pause(true);
    } else if (pausedByUs_) {
        pausedByUs_ = false;
        world_.pause(false);
    }
}

float FrameClock::tick() {
    auto now = std::chrono::steady_clock::now();
    // The first frame (and the first after a pause) has no real time behind it: a nominal one.
    float dt = started_ ? std::chrono::duration<float>(now - last_).count() : 1.0f / 60.0f;
    started_ = true;
    last_ = now;
    return std::clamp(dt, 0.0f, kMaxFrame);
}

}  // namespace silk
