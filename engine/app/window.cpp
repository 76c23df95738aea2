/*
 * Wraps an SDL window with its GL context and turns SDL events into the engine's own window
 * events. After open() succeeds, the caller drains input with pump(), which passes each SDL event
 * through translate(), and shows a finished image with swap(). Pointer positions come out in
 * drawable pixels with the origin at the bottom left, scaled by a size that resize events keep
 * current. Background changes also go straight to a handler through an event watch, ahead of the
 * polled queue.
 */
#include "engine/app/window.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl/gl_context.h"

namespace silk {

namespace {

Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_AC_BACK: return Key::Back;
        default: break;
    }
    // Relies on both enums numbering F1 to F12 consecutively: F5 is four past F1 in each.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    // Printable ASCII without the space, which has its own key above. Which character it was
    // travels in the event's keyCode.
    if (k >= 33 && k < 127) return Key::Character;
    return Key::Unknown;
}

}  // namespace

// Builds the window in steps that depend on each other: video, hints, GL attributes, window,
// context. A failed step returns null, and the destructor then frees whatever had been made by
// that point.
std::unique_ptr<Window> Window::open(const WindowConfig& config) {
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = config.offscreen;
    if (config.offscreen) {
        if (!gl::startOffscreenVideo(&w->driver_)) return nullptr;
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error("Window: SDL video does not start: ", SDL_GetError());
        return nullptr;
    } else {
        w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    }
    // pump() needs the events subsystem, whichever branch above started video.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
    // A touch is a touch; the mouse events SDL would also make from it are dropped in translate().
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");

    bool es = false;
    // SDL reads the GL attributes when it creates the window, so setting them later would not
    // affect it.
    gl::setContextAttributes(es);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else {
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, flags);
    if (!w->window_) {
        log::error("Window: cannot create a ", config.width, "x", config.height, " window: ", SDL_GetError());
        return nullptr;
    }
    w->context_ = gl::createContext(w->window_, es);
    if (!w->context_) return nullptr;
    w->es_ = es;
    // Off-screen runs never wait for the display. Failing to get vsync is only a warning, and only
    // when it was asked for.
    if (SDL_GL_SetSwapInterval(config.vsync && !config.offscreen ? 1 : 0) != 0 && config.vsync && !config.offscreen)
        log::warning("Window: no vsync: ", SDL_GetError());
    SDL_GL_GetDrawableSize(w->window_, &w->width_, &w->height_);
    // The watch holds the raw object address, which stays the same when the unique_ptr is moved to
    // the caller. The destructor must remove it.
    SDL_AddEventWatch(&Window::watchEvents, w.get());
    log::info("Window: ", w->width_, "x", w->height_, " on the '", w->driver_, "' video driver",
              config.offscreen ? " (off-screen)" : "");
    return w;
}

Window::~Window() {
    // The watch goes first so that no event can call into an object being torn down; the context
    // then goes before the window it was made for.
    SDL_DelEventWatch(&Window::watchEvents, this);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::setTextInput(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void Window::setBackgroundHandler(std::function<void(bool)> handler) { background_ = std::move(handler); }

// SDL calls this as an event is added to the queue, so the handler hears of a move to the
// background even if the app is suspended before the next pump(). The same events still reach
// translate() and are reported there as Minimized and Restored. SDL ignores a watch's return
// value.
int Window::watchEvents(void* self, SDL_Event* e) {
    auto* w = static_cast<Window*>(self);
    if (!w->background_) return 0;
    if (e->type == SDL_APP_WILLENTERBACKGROUND) w->background_(true);
    else if (e->type == SDL_APP_DIDENTERFOREGROUND) w->background_(false);
    return 0;
}

void Window::pump(std::vector<WindowEvent>& out) {
    // The caller's vector holds only this call's events; anything left from the last one is
    // discarded.
    out.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        if (translate(e, ev)) out.push_back(ev);
    }
}

// Mouse positions arrive in window units from the top left, which on a scaled display are not
// pixels. With a 540 x 960 window over a 1080 x 1920 drawable, the point (100, 0) becomes (200,
// 1919). A window size of zero falls back to a scale of 1 rather than dividing by it.
Vector2 Window::fromWindowPoint(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.0f;
    float sy = wh > 0 ? static_cast<float>(height_) / wh : 1.0f;
    return {x * sx, height_ - 1 - y * sy};
}

// Maps SDL's arbitrary finger ids to small, stable indices. Slots are reused but never shifted, so
// a finger keeps its number while others lift: with ids 7 and 9 in slots 0 and 1, lifting 7 marks
// slot 0 as -1, and a new id 12 takes slot 0 while 9 stays in 1.
int Window::fingerSlot(long long id, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == id) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == -1) {
            fingers_[i] = id;
            return static_cast<int>(i);
        }
    }
    fingers_.push_back(id);
    return static_cast<int>(fingers_.size() - 1);
}

void Window::releaseFinger(long long id) {
    int slot = fingerSlot(id, false);
    if (slot >= 0) fingers_[slot] = -1;
}

// Fills the event and returns true, or returns false for events the engine has no use for, which
// pump() then drops.
bool Window::translate(const SDL_Event& e, WindowEvent& out) {
    using T = WindowEvent::Type;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.type = T::Quit;
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            out.type = T::Minimized;
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            out.type = T::Restored;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: out.type = T::FocusLost; return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = T::FocusGained; return true;
                case SDL_WINDOWEVENT_MINIMIZED: out.type = T::Minimized; return true;
                case SDL_WINDOWEVENT_RESTORED: out.type = T::Restored; return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The event's own numbers are in window units, so the pixel size is asked for
                    // again. Later mouse and touch positions are scaled by it.
                    if (window_) SDL_GL_GetDrawableSize(window_, &width_, &height_);
                    else width_ = e.window.data1, height_ = e.window.data2;
                    out.type = T::Resized;
                    out.width = width_;
                    out.height = height_;
                    return true;
                default: return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
            out.finger = 0;
            out.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            out.position = fromWindowPoint(e.button.x, e.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.type = T::PointerMove;
            out.finger = 0;
            // Tells a drag with the left button held from plain hovering.
            out.pressed = (e.motion.state & SDL_BUTTON_LMASK) != 0;
            out.position = fromWindowPoint(e.motion.x, e.motion.y);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            long long id = static_cast<long long>(e.tfinger.fingerId);
            // Only a touch going down may claim a slot; a move or lift from an unknown finger is
            // dropped.
            int slot = fingerSlot(id, e.type == SDL_FINGERDOWN);
            if (slot < 0) return false;
            out.type = e.type == SDL_FINGERDOWN ? T::PointerDown : e.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
            out.finger = slot;
            out.pressed = e.type != SDL_FINGERUP;
            // Touch points come normalised from the top-left.
            out.position = {e.tfinger.x * width_, (1.0f - e.tfinger.y) * height_};
            // Freed only after the slot has been copied to the event, so the lift carries the same
            // finger number as its press.
            if (e.type == SDL_FINGERUP) releaseFinger(id);
            return true;
        }
        case SDL_TEXTINPUT:
            out.type = T::TextInput;
            // Equal array sizes keep the copy below within both buffers.
            static_assert(sizeof out.text == sizeof e.text.text);
            std::memcpy(out.text, e.text.text, sizeof out.text);
            out.text[sizeof out.text - 1] = '\0';
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            out.keyCode = e.key.keysym.sym;
            out.key = keyOf(e.key.keysym.sym);
            out.repeat = e.key.repeat != 0;
            out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            out.control = (e.key.keysym.mod & KMOD_CTRL) != 0;
            return true;
        default:
            return false;
    }
}

}  // namespace silk
