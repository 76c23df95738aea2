#pragma once
// What the window's events mean to the game: fingers and keys go to input (pixels, origin bottom-left),
// the app going away (focus lost, minimised, sent to the background) pauses the world and coming back
// resumes it, a new size reaches both the renderer and input, and closing the window quits.
//
// Off the phone, holding F4 puts four fingers on the screen, spread across its middle, until the key
// comes up or the window loses focus, so a gesture of several fingers held down (a long four-finger
// hold) can be made at a desk. Android builds leave it out: a phone has the fingers.

#include <chrono>
#include <functional>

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

#if !defined(__ANDROID__)
    static constexpr Key kFourFingerKey = Key::F4;
    static constexpr int kHeldFingers = 4;
    // The fingers the key holds: the highest ones input has, clear of the mouse (0), a touch screen's
    // (from 0 up) and a script's `touches` (from 1 up).
    static constexpr int kFirstHeldFinger = Input::kMaxFingers - kHeldFingers;
    bool fingersHeld() const { return fingersHeld_; }
#endif

private:
#if !defined(__ANDROID__)
    void holdFingers(bool down);
    bool fingersHeld_ = false;
#endif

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

// Holds a window's frames to the display's refresh: without vsync the loop would otherwise spin at
// hundreds of frames a second and keep a core busy. Each frame starts no sooner than one refresh after
// the one before; the rest is slept. A late frame starts at once, and the ones after it are not hurried
// to catch up. With vsync the swap already waits, and there is nothing left to sleep.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kDefaultRefresh = 60;

    explicit FramePacer(double refreshHz = kDefaultRefresh);
    // Tests pass a clock and a sleep of their own.
    FramePacer(double refreshHz, std::function<Clock::time_point()> now, std::function<void(Clock::duration)> sleep);

    // An unknown or unlikely rate (0, negative, above 1000 Hz) counts as 60 Hz.
    void setRefreshRate(double hz);
    double refreshRate() const { return hz_; }
    // Before each frame.
    void wait();
    // After a gap (the app away): the next frame starts at once.
    void reset() { started_ = false; }

private:
    std::function<Clock::time_point()> now_;
    std::function<void(Clock::duration)> sleep_;
    double hz_ = kDefaultRefresh;
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

// The refresh rate of the display the window is on, in Hz; 0 when SDL does not know it.
double displayRefreshRate(const Window& window);

}  // namespace silk
