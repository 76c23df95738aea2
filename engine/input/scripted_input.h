#pragma once
// Input played from code: tests, the autoplay player and the script runner press, move and release
// fingers in pixels (origin bottom-left) and type, in step with the frames.
//
//   auto& s = Input::of(world).script();
//   s.tap(540, 960);              // pressed in the next frame, released in the one after
//   s.drag({100, 500}, {900, 500}, 0.5f);
//
// Actions play in the order given. Each lands in the next input phase, except that a tap's release
// comes one frame after its press, frames(n) holds the following actions back n frames, and a drag
// takes as many frames as its seconds of game time need; whatever follows waits for them.

#include <deque>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace silk {

class ScriptedInput final : public InputSource {
public:
    explicit ScriptedInput(Input& input);
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    ScriptedInput& press(float x, float y, int finger = 0);
    ScriptedInput& move(float x, float y, int finger = 0);
    ScriptedInput& release(int finger = 0);
    ScriptedInput& tap(float x, float y);
    ScriptedInput& drag(Vector2 from, Vector2 to, float seconds);
    // Holds fingers 1..n down across the middle of the screen (the pointer, finger 0, is left alone);
    // a smaller n lifts the highest ones, 0 lifts them all.
    ScriptedInput& touches(int n);
    ScriptedInput& joystick(float horizontal, float vertical);
    ScriptedInput& clearJoystick();
    ScriptedInput& text(std::string_view utf8);
    ScriptedInput& key(input::Key key, int code = 0);
    ScriptedInput& frames(int n);

    // Nothing left to play.
    bool idle() const { return actions_.empty(); }
    int heldTouches() const { return held_; }

    void poll(Input& input) override;

private:
    struct Action {
        enum Kind { Press, Move, Release, Text, Key, Joystick, JoystickOff, Wait, Drag } kind = Wait;
        int finger = 0;
        Vector2 a{}, b{};
        float seconds = 0;
        int frames = 0;
        int code = 0;
        bool started = false;
        double elapsed = 0;
        input::Key key = input::Key::Unknown;
        std::string text{};
    };
    ScriptedInput& add(Action action);
    bool stepDrag(Action& a, Input& input);

    Input& input_;
    std::deque<Action> actions_;
    int held_ = 0;
};

}  // namespace silk
