#pragma once
// What the window's events mean to the game: fingers and keys go to input (pixels, origin bottom-left),
// the app going away (focus lost, minimised, sent to the background) pauses the world and coming back
// resumes it, a new size reaches both the renderer and input, and closing the window quits.

#include <chrono>

#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace silk {

class WindowEvents {
public:
    WindowEvents(World& world, Input& input) : world_(world), input_(input) {}

    void apply(const WindowEvent& e);
    // Away (true) pauses the world once, back (false) resumes it, however many events say so; a pause
    // the game asked for itself is left alone.
    void setAway(bool away);
    // While away the loop stops stepping the world.
    bool away() const { return away_; }

private:
    World& world_;
    Input& input_;
    bool away_ = false;
    bool pausedByUs_ = false;
};

// Frame time from the real clock, clamped so a stall (a debugger, a dragged window) is one long frame
// rather than a jump through the level.
class FrameClock {
public:
    static constexpr float kMaxFrame = 0.1f;
    float tick();
    void reset() { started_ = false; }

private:
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};

}  // namespace silk
