/*
 * Turns chained calls into a queue of actions and feeds them to an Input when it polls its
 * sources. The builder methods only append; nothing reaches the Input until poll(), which drains
 * the queue from the front until a wait or an unfinished drag makes it return. Those two keep
 * their progress inside the queued action, so the next poll resumes them where they stopped. The
 * constructor registers with the Input and the destructor unregisters, so the Input must outlive
 * this object.
 */
#include "engine/input/scripted_input.h"

#include <cmath>

#include "engine/core/log.h"

namespace silk {

ScriptedInput::ScriptedInput(Input& input) : input_(input) { input_.addSource(this); }

ScriptedInput::~ScriptedInput() { input_.removeSource(this); }

ScriptedInput& ScriptedInput::add(Action action) {
    // Numbers start at 1 and rise in queue order, which lets played() judge by the front action
    // alone.
    action.number = ++queued_;
    actions_.push_back(std::move(action));
    return *this;
}

ScriptedInput& ScriptedInput::press(float x, float y, int finger) { return add({Action::Press, finger, {x, y}}); }
ScriptedInput& ScriptedInput::move(float x, float y, int finger) { return add({Action::Move, finger, {x, y}}); }
ScriptedInput& ScriptedInput::release(int finger) { return add({Action::Release, finger}); }

ScriptedInput& ScriptedInput::tap(float x, float y) {
    press(x, y);
    frames(1);
    return release();
}

ScriptedInput& ScriptedInput::drag(Vector2 from, Vector2 to, float seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        log::error("scripted input: drag over ", seconds, " seconds; using 0");
        seconds = 0;
    }
    Action a{Action::Drag, 0, from, to};
    a.seconds = seconds;
    return add(std::move(a));
}

ScriptedInput& ScriptedInput::touches(int n) {
    if (n < 0 || n >= Input::kMaxFingers) {
        log::error("scripted input: touches ", n, "; between 0 and ", Input::kMaxFingers - 1, " fingers can be held");
        return *this;
    }
    Vector2 size = input_.screenSize();
    // Only the difference from held_ is queued. Going from 0 to 3 on a screen 1080 wide presses at
    // x 270, 540 and 810; fingers already held keep their place.
    for (int f = held_; f > n; --f) release(f);
    for (int f = held_ + 1; f <= n; ++f) press(size.x * f / (n + 1.0f), size.y / 2, f);
    // Counts fingers as of the end of the queue, not what has been played so far.
    held_ = n;
    return *this;
}

ScriptedInput& ScriptedInput::joystick(float horizontal, float vertical) {
    return add({Action::Joystick, 0, {horizontal, vertical}});
}

ScriptedInput& ScriptedInput::clearJoystick() { return add({Action::JoystickOff}); }

ScriptedInput& ScriptedInput::text(std::string_view utf8) {
    Action a{Action::Text};
    a.text = std::string(utf8);
    return add(std::move(a));
}

ScriptedInput& ScriptedInput::key(input::Key key, int code) {
    Action a{Action::Key};
    a.key = key;
    a.code = code;
    return add(std::move(a));
}

ScriptedInput& ScriptedInput::frames(int n) {
    if (n <= 0) return *this;
    Action a{Action::Wait};
    a.frames = n;
    return add(std::move(a));
}

// Returns true once the drag is over, so that poll() removes it and goes on within the same frame.
bool ScriptedInput::stepDrag(Action& a, Input& input) {
    // The first poll only presses; time counts from the next one, so even a drag of 0 seconds
    // spans two polls.
    if (!a.started) {
        a.started = true;
        input.pointerDown(0, a.a);
        return false;
    }
    World* w = input.world();
    a.elapsed += w ? w->clock().deltaTime : 0.0f;
    // Frame times summed in float fall a hair short of the seconds they add up to.
    if (a.elapsed >= a.seconds - 1e-5) {
        // Lands exactly on the end point, however far the last frame overshot the time.
        input.pointerMove(0, a.b);
        input.pointerUp(0, a.b);
        return true;
    }
    float t = a.seconds > 0 ? static_cast<float>(a.elapsed / a.seconds) : 1.0f;
    input.pointerMove(0, a.a + (a.b - a.a) * t);
    return false;
}

void ScriptedInput::poll(Input& input) {
    // A wait that began in an earlier frame counts this one.
    if (!actions_.empty() && actions_.front().kind == Action::Wait && actions_.front().started) {
        // With frames(1) after a press, the wait starts in the press's poll, drops to 0 in the
        // next, and the release plays there.
        if (--actions_.front().frames > 0) return;
        actions_.pop_front();
    }
    while (!actions_.empty()) {
        Action& a = actions_.front();
        switch (a.kind) {
            case Action::Press: input.pointerDown(a.finger, a.a); break;
            case Action::Move: input.pointerMove(a.finger, a.a); break;
            case Action::Release: input.pointerUp(a.finger); break;
            case Action::Text: input.typeText(a.text); break;
            case Action::Key:  // a key pressed and let go within the frame
                input.keyDown({a.key, a.code});
                input.keyUp(a.key);
                break;
            case Action::Joystick: input.setJoystick(a.a); break;
            case Action::JoystickOff: input.clearJoystick(); break;
            case Action::Wait: a.started = true; return;
            case Action::Drag:
                if (!stepDrag(a, input)) return;
                break;
        }
        actions_.pop_front();
    }
}

}  // namespace silk
