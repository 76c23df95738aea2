// The input system: its place on a world, the event queue and this frame's state.
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"

namespace silk {

// The search runs before addSystem, so it can only find a system that was there earlier, not this
// one.
Input::Input(World& world) : world_(&world) {
    if (find(world)) log::warning("a second input system was added to the same world; Input::of still answers the first");
    world.addSystem(this);
}

// The script holds a reference to this object, so it goes first, while the members are still
// alive. world_ is null once worldGone has been called, and then there is no list left to leave.
Input::~Input() {
    script_.reset();
    if (world_) world_->removeSystem(this);
}

Input* Input::find(const World& world) { return world.findSystem<Input>(); }

// The constructor registers the new system with the world, so the next call finds it and makes no
// second one.
Input& Input::of(World& world) {
    if (Input* t = find(world)) return *t;
    return static_cast<Input&>(*world.own(std::make_unique<Input>(world)));
}

ScriptedInput& Input::script() {
    if (!script_) script_ = std::make_unique<ScriptedInput>(*this);
    return *script_;
}

// Null and repeated sources are ignored, so each source is polled once per input phase. The list
// doesn't own them.
void Input::addSource(InputSource* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void Input::removeSource(InputSource* source) { std::erase(sources_, source); }

// --- Raw events --------------------------------------------------------------------------------

namespace {
// Infinities fail as well as NaN. One such position would spread through the delta sums in apply.
bool finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

bool Input::fingerOk(int finger, const char* what) const {
    if (finger >= 0 && finger < kMaxFingers) return true;
    log::error("input: ", what, " for finger ", finger, "; fingers are 0 to ", kMaxFingers - 1, ", event dropped");
    return false;
}

void Input::pointerDown(int finger, Vector2 pixels) {
    if (!fingerOk(finger, "press")) return;
    if (!finite(pixels)) return log::error("input: press of finger ", finger, " at a position that is not a number, dropped");
    queue_.push_back({Event::Down, finger, pixels, {}});
}

void Input::pointerMove(int finger, Vector2 pixels) {
    if (!fingerOk(finger, "move")) return;
    if (!finite(pixels)) return log::error("input: move of finger ", finger, " to a position that is not a number, dropped");
    queue_.push_back({Event::Move, finger, pixels, {}});
}

// A bad position costs only the position: the release is still queued, in place, because dropping
// it would leave the finger down.
void Input::pointerUp(int finger, Vector2 pixels) {
    if (!fingerOk(finger, "release")) return;
    if (!finite(pixels)) return pointerUp(finger);
    queue_.push_back({Event::Up, finger, pixels, {}});
}

void Input::pointerUp(int finger) {
    if (!fingerOk(finger, "release")) return;
    queue_.push_back({Event::UpInPlace, finger, {}, {}});
}

// The event keeps an offset and a length, not a view, because queuedText_ may reallocate as it
// grows. Typing "ab" and then "cde" in one frame gives (0, 2) and (2, 3) over "abcde".
void Input::typeText(std::string_view utf8) {
    if (utf8.empty()) return;
    Event e{Event::Text};
    e.textStart = static_cast<uint32_t>(queuedText_.size());
    e.textLength = static_cast<uint32_t>(utf8.size());
    queuedText_.append(utf8);
    queue_.push_back(e);
}

void Input::keyDown(const KeyPress& key) {
    Event e{Event::KeyDown};
    e.key = key;
    queue_.push_back(e);
}

void Input::keyUp(input::Key key) {
    Event e{Event::KeyUp};
    e.key.key = key;
    queue_.push_back(e);
}

// Each axis is clamped by itself: (1.5, -0.2) is queued as (1, -0.2).
void Input::setJoystick(Vector2 deflection) {
    if (!finite(deflection)) return log::error("input: joystick deflection that is not a number, ignored");
    Vector2 d{clamp(deflection.x, -1.0f, 1.0f), clamp(deflection.y, -1.0f, 1.0f)};
    if (!(d == deflection))
        log::warning("input: joystick deflection (", deflection.x, ", ", deflection.y, ") is beyond -1..1, clamped");
    queue_.push_back({Event::Joystick, 0, d, {}});
}

void Input::clearJoystick() { queue_.push_back({Event::JoystickOff}); }

// The recorded offsets point into the text of the phase that was recorded, so text goes through
// typeText to get offsets into the present queue. For other kinds the offsets mean nothing and are
// zeroed.
void Input::queueRecorded(const Event& e, std::string_view text) {
    if (e.kind == Event::Text) return typeText(text);
    Event copy = e;
    copy.textStart = copy.textLength = 0;
    queue_.push_back(copy);
}

// A refused size leaves the previous one in force.
void Input::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return log::error("input: screen size ", width, " x ", height, " is not a size, ignored");
    width_ = width;
    height_ = height;
}

// --- The input phase ---------------------------------------------------------------------------

const Touch& Input::touch(int index) const {
    // Static, because the function returns a reference that must outlive the call.
    static const Touch none{};
    if (index < 0 || index >= touchCount()) {
        log::error("input: touch ", index, " asked for, but ", touchCount(), " touches are down");
        return none;
    }
    return touches_[index];
}

// The pointer goes into touches_, so don't keep it past the next input phase, which erases and
// adds entries.
const Touch* Input::findTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* Input::touchOf(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

// Repeats count too, since every key-down event of the frame is in keys_.
bool Input::keyPressed(input::Key key) const {
    for (const KeyPress& k : keys_)
        if (k.key == key) return true;
    return false;
}

void Input::input() {
    // Sources queue what is due now, behind whatever the app queued before the frame.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->poll(*this);

    // Last frame's ends are gone; what is still down stands still until an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    // These last one frame. Held keys, the joystick override and the pointer position carry over
    // until an event changes them.
    pressed_ = released_ = false;
    text_.clear();
    keys_.clear();

    // Swapped out first: whatever reacts to this frame's input queues for the next one.
    applying_.swap(queue_);
    // The text must change hands together with the events, whose offsets point into it.
    applyingText_.swap(queuedText_);
    queue_.clear();
    queuedText_.clear();
    // Called before anything is applied, and not at all in a phase without events.
    if (tap_ && !applying_.empty()) tap_->applying(applying_, applyingText_);
    // The digest takes in each event before apply judges it, so one that apply ignores still
    // counts.
    for (const Event& e : applying_) {
        digest(e);
        apply(e);
    }
    applying_.clear();
    applyingText_.clear();

    // Worked out from the final state: a press and release within one frame leave pressed_ and
    // released_ true but held_ false.
    const Touch* first = findTouch(0);
    held_ = first && first->phase != TouchPhase::Ended;
}

// FNV-1a over 64 bits: xor a byte in, then multiply by the prime. Each step builds on the last, so
// the order of events matters as well as their content.
void Input::digest(const Event& e) {
    auto mix = [this](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) digest_ = (digest_ ^ p[i]) * 0x100000001b3ull;
    };
    // Copied into an array of plain words because the struct itself may have padding, whose bytes
    // are not determined.
    const int32_t words[] = {e.kind, e.finger, static_cast<int32_t>(e.key.key), e.key.code};
    mix(words, sizeof words);
    mix(&e.position.x, sizeof e.position.x);
    mix(&e.position.y, sizeof e.position.y);
    // The characters are mixed in rather than textStart, which depends on what else was typed in
    // that phase.
    if (e.kind == Event::Text) mix(applyingText_.data() + e.textStart, e.textLength);
}

void Input::apply(const Event& e) {
    switch (e.kind) {
        case Event::Down: {
            Touch* t = touchOf(e.finger);
            // The nested call ends there, as the Move case doesn't call apply again. It also
            // bypasses digest, so the event is counted once, as a press.
            if (t && t->phase != TouchPhase::Ended) {
                log::warning("input: finger ", e.finger, " pressed while already down; taken as a move");
                return apply({Event::Move, e.finger, e.position, {}});
            }
            // Reusing the entry keeps one touch per finger, which findTouch and touchOf rely on.
            // released_ stays set from the earlier lift.
            if (t) *t = Touch{e.finger, e.position, {}, TouchPhase::Began};  // lifted and put down again
            else touches_.push_back({e.finger, e.position, {}, TouchPhase::Began});
            if (e.finger == 0) {
                pressed_ = true;
                pointer_ = e.position;
            }
            break;
        }
        case Event::Move: {
            if (e.finger == 0) pointer_ = e.position;  // the mouse hovers too
            Touch* t = touchOf(e.finger);
            if (!t || t->phase == TouchPhase::Ended) {
                // Finger 0 gets no warning, since a hovering mouse moves without being down.
                if (e.finger != 0) log::warning("input: finger ", e.finger, " moved without being down; ignored");
                return;
            }
            // Summed because several moves can land in one frame: x going 100, 110, 125 gives a
            // delta of 25, not 15.
            t->delta += e.position - t->position;
            t->position = e.position;
            // A touch that moves in the frame it began still reads as Began, so its start isn't
            // missed.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            break;
        }
        case Event::Up:
        case Event::UpInPlace: {
            Touch* t = touchOf(e.finger);
            if (!t || t->phase == TouchPhase::Ended) {
                log::warning("input: finger ", e.finger, " released without being down; ignored");
                return;
            }
            // UpInPlace carries no position; using its zeros would throw the touch to the corner.
            if (e.kind == Event::Up) {
                t->delta += e.position - t->position;
                t->position = e.position;
            }
            // The entry stays for this frame so that readers can see the end; the next input phase
            // erases it.
            t->phase = TouchPhase::Ended;
            if (e.finger == 0) {
                released_ = true;
                // Read from the touch, which is right for both kinds of release.
                pointer_ = t->position;
            }
            break;
        }
        case Event::Text: text_.append(applyingText_, e.textStart, e.textLength); break;
        case Event::KeyDown:
            keys_.push_back(e.key);
            // Key is one byte and the array has 256 entries, so any value is a valid index. The
            // flag outlasts the frame, unlike keys_, until the matching KeyUp.
            heldKeys_[static_cast<size_t>(e.key.key)] = true;
            break;
        case Event::KeyUp: heldKeys_[static_cast<size_t>(e.key.key)] = false; break;
        case Event::Joystick:
            joystickSet_ = true;
            joystick_ = e.position;
            break;
        case Event::JoystickOff:
            joystickSet_ = false;
            joystick_ = {};
            break;
    }
}

// --- Through the current world -----------------------------------------------------------------

namespace input {

namespace {
const Input* current() {
    World* w = World::current();
    return w ? &Input::of(*w) : nullptr;
}
// Returned by reference when there is no world, so they have to outlive the calls.
const std::vector<Touch> kNoTouches;
const std::vector<KeyPress> kNoKeys;
const std::string kNoText;
}  // namespace

bool pointerPressed() { auto* in = current(); return in && in->pointerPressed(); }
bool pointerReleased() { auto* in = current(); return in && in->pointerReleased(); }
bool pointerHeld() { auto* in = current(); return in && in->pointerHeld(); }
Vector2 pointerPosition() { auto* in = current(); return in ? in->pointerPosition() : Vector2{}; }
int touchCount() { auto* in = current(); return in ? in->touchCount() : 0; }
const std::vector<Touch>& touches() { auto* in = current(); return in ? in->touches() : kNoTouches; }
bool pointerOverUi() { auto* in = current(); return in && in->pointerOverUi(); }
bool isOverUi(Vector2 pixels) { auto* in = current(); return in && in->isOverUi(pixels); }
const std::string& textTyped() { auto* in = current(); return in ? in->textTyped() : kNoText; }
const std::vector<KeyPress>& keysPressed() { auto* in = current(); return in ? in->keysPressed() : kNoKeys; }
bool keyPressed(Key key) { auto* in = current(); return in && in->keyPressed(key); }
bool hasJoystickOverride() { auto* in = current(); return in && in->hasJoystickOverride(); }
Vector2 joystickOverride() { auto* in = current(); return in ? in->joystickOverride() : Vector2{}; }
// The fallback equals the size an Input starts with before setScreenSize.
Vector2 screenSize() { auto* in = current(); return in ? in->screenSize() : Vector2{1080, 1920}; }

}  // namespace input

}  // namespace silk
