#pragma once
// Input: the pointer (finger 0, which is also the mouse), touches, typed text and keys, the joystick
// override and the screen size, as they stand for this frame.
//
// Raw events come from the app (SDL) or from a scripted source; they queue up and are applied in order at
// the input phase of the next frame, so a press and a release that arrive within one frame still read as
// pressed and released in that frame. Positions are pixels with the origin at the bottom-left.
//
//   if (input::pointerPressed() && !input::pointerOverUi()) shootAt(input::pointerPosition());
//   Input::of(world).script().tap(540, 960);   // tests, the autoplay player, the script runner

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace silk {

namespace input {
// The keys input fields and the debug tools care about; printable keys come as Character with their
// character code.
enum class Key : uint8_t {
    Unknown, Backspace, Delete, Enter, Escape, Tab, Space, Left, Right, Up, Down, Home, End,
    Back,       // the phone's back button
    Character,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
}  // namespace input

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position;   // pixels, origin bottom-left
    Vector2 delta;      // moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

struct KeyPress {
    input::Key key = input::Key::Unknown;
    int code = 0;        // the character for Character keys
    bool repeat = false; // held down long enough to repeat
    bool shift = false, control = false;
};

class Input;
class ScriptedInput;

// Something that feeds events in step with the frames (a script): asked at the start of every input
// phase to queue what is due now.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Input& input) = 0;
};

class Input final : public WorldSystem {
public:
    void worldGone() override { world_ = nullptr; }
    static constexpr int kMaxFingers = 32;

    explicit Input(World& world);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The world's input system, installed (and owned until the world goes) on first use.
    static Input& of(World& world);
    static Input* find(const World& world);
    World* world() const { return world_; }

    // --- Raw events, applied in order at the next input phase ------------------------------------
    void pointerDown(int finger, Vector2 pixels);
    void pointerMove(int finger, Vector2 pixels);   // finger 0 moving while up is the mouse hovering
    void pointerUp(int finger, Vector2 pixels);
    void pointerUp(int finger);                     // where it last was
    void typeText(std::string_view utf8);
    void keyDown(const KeyPress& key);
    void keyUp(input::Key key);
    // The on-screen joystick reads this instead of its own drag while it is set.
    void setJoystick(Vector2 deflection);
    void clearJoystick();
    // Takes effect at once: the app sets it when the window opens or changes size.
    void setScreenSize(int width, int height);

    void addSource(InputSource* source);
    void removeSource(InputSource* source);
    // The one sequencer that tests, scripts and the built-in player press through; made on first use.
    ScriptedInput& script();

    // The UI layer answers "is there UI under this point?".
    void setUiHitTest(std::function<bool(Vector2 pixels)> hitTest) { uiHitTest_ = std::move(hitTest); }

    // --- This frame ------------------------------------------------------------------------------
    bool pointerPressed() const { return pressed_; }
    bool pointerReleased() const { return released_; }
    bool pointerHeld() const { return held_; }
    Vector2 pointerPosition() const { return pointer_; }
    // Touches down this frame in the order they began, those that ended this frame included.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int fingerId) const;
    const std::string& textTyped() const { return text_; }
    const std::vector<KeyPress>& keysPressed() const { return keys_; }
    bool keyPressed(input::Key key) const;
    bool keyHeld(input::Key key) const { return heldKeys_[static_cast<size_t>(key)]; }
    bool isOverUi(Vector2 pixels) const { return uiHitTest_ && uiHitTest_(pixels); }
    bool pointerOverUi() const { return isOverUi(pointer_); }
    bool hasJoystickOverride() const { return joystickSet_; }
    Vector2 joystickOverride() const { return joystickSet_ ? joystick_ : Vector2{}; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    Vector2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    void input() override;

    // --- Recording and replay ------------------------------------------------------------------
    // One raw event as the input phase applies it. Text lives in the phase's text, from textStart.
    struct Event {
        enum Kind : uint8_t { Down, Move, Up, UpInPlace, Text, KeyDown, KeyUp, Joystick, JoystickOff } kind;
        int finger = 0;
        Vector2 position{};
        KeyPress key{};
        uint32_t textStart = 0, textLength = 0;   // in queuedText_
    };
    // Hears every input phase's raw events, the sources' included, in the order they apply: whatever
    // reaches the game's fingers and keys passes here.
    class Tap {
    public:
        virtual ~Tap() = default;
        virtual void applying(const std::vector<Event>& events, std::string_view text) = 0;
    };
    void setTap(Tap* tap) { tap_ = tap; }
    // A replay queues what was recorded, as it was (the text of a Text event is `text`).
    void queueRecorded(const Event& e, std::string_view text = {});
    // A digest of every raw event applied so far, for the state hash: two runs whose input differed
    // anywhere (a tap a few pixels off where its place made no difference to the game) differ here.
    std::uint64_t appliedDigest() const { return digest_; }

private:
    bool fingerOk(int finger, const char* what) const;
    void apply(const Event& e);
    void digest(const Event& e);
    Touch* touchOf(int finger);

    World* world_;
    std::vector<Event> queue_, applying_;
    std::string queuedText_, applyingText_;
    std::vector<InputSource*> sources_;
    std::unique_ptr<ScriptedInput> script_;
    Tap* tap_ = nullptr;
    std::uint64_t digest_ = 0xcbf29ce484222325ull;

    bool pressed_ = false, released_ = false, held_ = false;
    Vector2 pointer_;
    std::vector<Touch> touches_;
    std::string text_;
    std::vector<KeyPress> keys_;
    std::array<bool, 256> heldKeys_{};
    bool joystickSet_ = false;
    Vector2 joystick_;
    int width_ = 1080, height_ = 1920;
    std::function<bool(Vector2)> uiHitTest_;
};

// Reading input through the current world (installing its input system when it has none). With no world
// at all everything reads as untouched.
namespace input {
bool pointerPressed();
bool pointerReleased();
bool pointerHeld();
Vector2 pointerPosition();
int touchCount();
const std::vector<Touch>& touches();
bool pointerOverUi();
bool isOverUi(Vector2 pixels);
const std::string& textTyped();
const std::vector<KeyPress>& keysPressed();
bool keyPressed(Key key);
bool hasJoystickOverride();
Vector2 joystickOverride();
Vector2 screenSize();
}  // namespace input

}  // namespace silk
