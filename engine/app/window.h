#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (GLES 3.0 on a phone), portrait by default,
// and an off-screen mode with no visible window for screenshots and tests. pump() turns SDL's events
// into plain structs for the frame loop; positions are pixels with the origin at the bottom-left, and
// the mouse is finger 0.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace silk {

struct WindowConfig {
    std::string title = "Silkstrike";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool fullscreen = false;
    bool offscreen = false;  // render without showing anything (SDL's offscreen driver)
    bool vsync = true;
};

enum class Key : uint8_t {
    Unknown, Backspace, Delete, Enter, Escape, Tab, Space, Left, Right, Up, Down, Home, End,
    Back,  // the phone's back button
    Character,  // a printable key; keyCode holds it
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct WindowEvent {
    enum class Type : uint8_t {
        PointerDown, PointerMove, PointerUp,
        TextInput,
        KeyDown, KeyUp,
        FocusLost, FocusGained,
        Minimized, Restored,  // also the app going to the background and coming back
        Resized,
        Quit,
    };
    Type type = Type::Quit;
    int finger = 0;          // pointer events: 0 is the mouse and the first finger down
    bool pressed = false;    // pointer move: whether that finger (or the left button) is down
    Vector2 position;        // pointer events: pixels, origin bottom-left
    Key key = Key::Unknown;  // key events
    int keyCode = 0;         // SDL keycode (printable keys are their character)
    bool repeat = false;
    bool shift = false, control = false;
    char text[32] = {};      // text input, UTF-8
    int width = 0, height = 0;  // resized: the new drawable size in pixels
};

class Window {
public:
    // Null, with the reason in the log, when no window or context can be made.
    static std::unique_ptr<Window> open(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool offscreen() const { return offscreen_; }
    bool es() const { return es_; }
    const std::string& videoDriver() const { return driver_; }
    SDL_Window* sdlWindow() const { return window_; }

    void swap();
    // Every event since the last pump, in order; `out` is cleared first.
    void pump(std::vector<WindowEvent>& out);
    // Text input (and the on-screen keyboard on a phone) on or off.
    void setTextInput(bool on);

    // Called at once, from inside SDL, when the app is about to go to the background (true) or has come
    // back (false). On a phone there may be no later chance to save. On Android SDL raises these from the
    // activity's thread, not the game's: the handler must only do what is safe there.
    void setBackgroundHandler(std::function<void(bool background)> handler);

    // One SDL event in our terms; false when it is not one the game listens to. Public for tests.
    bool translate(const SDL_Event& event, WindowEvent& out);

private:
    Window() = default;
    static int watchEvents(void* self, SDL_Event* event);
    int fingerSlot(long long fingerId, bool create);
    void releaseFinger(long long fingerId);
    Vector2 fromWindowPoint(int x, int y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool offscreen_ = false, es_ = false;
    std::string driver_;
    std::vector<long long> fingers_;  // slot -> SDL finger id; -1 free
    std::function<void(bool)> background_;
};

}  // namespace silk
