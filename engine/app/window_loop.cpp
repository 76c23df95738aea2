/*
 * Turns window events into calls on the input system, the renderer and the world, and times the
 * frame loop. Events enter through apply(); losing focus and being minimised both end in
 * setAway(), which acts only on a change, so either may come first or alone. FrameClock measures
 * the time between two ticks, while FramePacer sleeps until the next frame is due. The rate for
 * the pacer can come from displayRefreshRate(), whose 0 setRefreshRate() turns into 60 Hz.
 */
#include "engine/app/window_loop.h"

#include <algorithm>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/render/render_system.h"

namespace silk {

namespace {

// The window's key list and input's are the same list; the checks keep them so.
static_assert(static_cast<int>(Key::Back) == static_cast<int>(input::Key::Back));
static_assert(static_cast<int>(Key::Character) == static_cast<int>(input::Key::Character));
static_assert(static_cast<int>(Key::F12) == static_cast<int>(input::Key::F12));

// Converts by number alone, so both enums must keep one order; a key added to just one list before
// F12 shifts F12 and stops the build.
input::Key toInputKey(Key k) { return static_cast<input::Key>(static_cast<int>(k)); }

}  // namespace

void WindowEvents::apply(const WindowEvent& e) {
    using T = WindowEvent::Type;
#if !defined(__ANDROID__)
    if (e.key == kFourFingerKey && (e.type == T::KeyDown || e.type == T::KeyUp) && !e.repeat)
        holdFingers(e.type == T::KeyDown);
    // The key-up may go to another window once focus is gone, which would leave the four fingers
    // down.
    if (e.type == T::FocusLost || e.type == T::Minimized) holdFingers(false);
#endif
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
            // An empty size is dropped, so the renderer and input both keep the last usable one.
            if (e.width > 0 && e.height > 0) {
                RenderSystem::of(world_).renderer().setTargetSize(e.width, e.height);
                input_.setScreenSize(e.width, e.height);
            }
            break;
        case T::Quit: world_.quit(); break;
    }
}

#if !defined(__ANDROID__)
void WindowEvents::holdFingers(bool down) {
    if (down == fingersHeld_) return;
    fingersHeld_ = down;
    const Vector2 size = input_.screenSize();
    for (int i = 0; i < kHeldFingers; ++i) {
        const int finger = kFirstHeldFinger + i;
        // On a 540 by 960 screen the fingers land at x = 108, 216, 324 and 432, all at y = 480.
        if (down) input_.pointerDown(finger, {size.x * (i + 1) / (kHeldFingers + 1), size.y / 2});
        else input_.pointerUp(finger);
    }
}
#endif

void WindowEvents::setAway(bool away) {
    if (away == away_) return;
    away_ = away;
    if (away) {
        // Remembers whether the world was running, so coming back does not resume a pause that was
        // there before.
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

FramePacer::FramePacer(double refreshHz)
    : FramePacer(refreshHz, [] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); }) {}

FramePacer::FramePacer(double refreshHz, std::function<Clock::time_point()> now, std::function<void(Clock::duration)> sleep)
    : now_(std::move(now)), sleep_(std::move(sleep)) {
    setRefreshRate(refreshHz);
}

void FramePacer::setRefreshRate(double hz) {
    // NaN fails the first comparison and also gets the default.
    hz_ = hz > 0 && hz <= 1000 ? hz : kDefaultRefresh;
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz_));
}

void FramePacer::wait() {
    Clock::time_point now = now_();
    if (started_ && now < next_) {
        sleep_(next_ - now);
        // Counted from when it was due, so a sleep that overshoots a little does not slow the rate.
        next_ += period_;
        return;
    }
    started_ = true;
    // A late frame sets the schedule anew: due at 100 ms but begun at 130, with a 16 ms period,
    // the next is due at 146, not 116.
    next_ = now + period_;
}

double displayRefreshRate(const Window& window) {
    SDL_DisplayMode mode{};
    // The window's own mode is asked first, then the current mode of its display; a rate of 0
    // means unspecified in SDL.
    if (SDL_GetWindowDisplayMode(window.sdlWindow(), &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    int display = SDL_GetWindowDisplayIndex(window.sdlWindow());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 0;
}

}  // namespace silk
