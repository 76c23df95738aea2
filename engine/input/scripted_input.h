#pragma once
// Input played from code: the one sequencer through which tests, the script runner and the built-in
// player press, move and release fingers in pixels (origin bottom-left) and type, in step with the
// frames. What a test proves with it is what a script and the player do.
//
//   auto& s = Input::of(world).script();
//   s.tap(540, 960);              // pressed in the next frame, released in the one after
//   s.drag({100, 500}, {900, 500}, 0.5f);
//
// Actions play in the order given. Each lands in the next input phase, except that a tap's release
// comes one frame after its press, frames(n) holds the following actions back n frames, and a drag
// takes as many frames as its seconds of game time need; whatever follows waits for them.
//
// Every action is numbered as it is queued: a caller that needs to know when its own actions have
// reached the game keeps `queued()` after adding them and asks `played()` with it.

#include <cstdint>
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
    // Finger 0 from `from` to `to`, a step each frame over `seconds` of game time.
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
    // The number of the last action queued (0 before the first).
    uint64_t queued() const { return queued_; }
    // Whether action `number` and every one before it have gone to the input queue, and their frames
    // have been waited out.
    bool played(uint64_t number) const { return actions_.empty() || actions_.front().number > number; }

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
        uint64_t number = 0;
    };
    ScriptedInput& add(Action action);
    bool stepDrag(Action& a, Input& input);

    Input& input_;
    std::deque<Action> actions_;
    uint64_t queued_ = 0;
    int held_ = 0;
};

}  // namespace silk
