/*
 * Drives the world with random input drawn from one seeded generator. Before each frame it first
 * lets its own ScriptRunner timeline work off what is queued, and when that timeline is idle it
 * picks another event and queues it, until the wanted number has been picked. Events reach the
 * game either as script lines or as actions queued directly on the runner, and a runner that fails
 * ends the picking. A second thread watches the frame counter and aborts the process when it
 * stands still too long.
 */
#include "engine/app/monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/app/desktop_overlay.h"
#include "engine/app/ui_commands.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/browser.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace silk {

namespace {

// The stream's default format keeps six significant digits, so 1234.567 becomes 1234.57. A tiny
// value may come out as 1e-05, which the runner's number parser also reads.
std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Whether a UI element may be tapped: shown, and not greyed out.
bool usable(const Component& c) {
    if (!c.gameObject().activeInHierarchy() || !c.enabled()) return false;
    // A component that is no Selectable has no interactable state to ask, so being active and
    // enabled is enough for it.
    const auto* selectable = dynamic_cast<const ui::Selectable*>(&c);
    return !selectable || selectable->interactable();
}

}  // namespace

Monkey::Monkey(World& world, std::uint64_t seed, long events)
    : world_(world), commands_(world, "monkey"), seed_(seed), events_(events), random_(seed) {
    // Written before anything is played, so even a run that crashes early leaves its seed in the
    // log.
    log::info("monkey: seed ", seed_, ", ", events_, " events (--monkey ", seed_, " --monkey-events ", events_,
              " plays this run again)");
    // Taps on links would start browsers on the machine running the monkey.
    browser::setLauncher([](const std::string& address) {
        log::info("monkey: the browser would open ", address);
        return true;
    });
    // A frame that never ends is a hang the run cannot report from inside.
    watchdog_ = std::thread([this] {
        // The counter starts at 0, so -1 makes the first look count as progress and starts the
        // clock there.
        long last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            // The pause bounds two things: the destructor waits about this long for the thread to
            // notice stop_, and a hang is noticed up to about this much after kHangSeconds have
            // passed.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long now = frames_.load();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(kHangSeconds)) {
                std::fprintf(stderr, "monkey: hang: no frame finished for %d s (seed %llu, event %ld of %ld)\n",
                             kHangSeconds, static_cast<unsigned long long>(seed_), played_, events_);
                // Ends the whole process from this thread, because the thread that runs the frames
                // is stuck and cannot return an error.
                std::abort();
            }
        }
    });
}

Monkey::~Monkey() {
    browser::setLauncher({});
    // The flag has to be set before the join, or the join would wait for ever. The join itself is
    // needed because destroying a std::thread that is still joinable terminates the process.
    stop_.store(true);
    if (watchdog_.joinable()) watchdog_.join();
    std::string scenes;
    // scenesSeen_ is a set, so the names come out sorted and once each, not in the order the
    // scenes were visited.
    for (const std::string& s : scenesSeen_) scenes += (scenes.empty() ? "" : ", ") + s;
    log::info("monkey: seed ", seed_, ": ", played_, " events played, in scenes: ", scenes);
}

// These three helpers build a fresh distribution for each call, so no state carries over except
// that of random_. Adding, removing or moving a draw therefore shifts the choices after it, and an
// old seed then plays another run. The upper bound is exclusive here but inclusive in between().
float Monkey::uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
int Monkey::between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
bool Monkey::chance(double p) { return std::bernoulli_distribution(p)(random_); }

// Gives "X Y" in canvas units, the form in which the tap, press and move commands take a point;
// drag takes two of them.
std::string Monkey::point() {
    return number(uniform(0, ScriptRunner::kCanvasWidth)) + " " + number(uniform(0, ScriptRunner::kCanvasHeight));
}

// push only refuses broken quoting and unknown command names. A bad argument shows later, when the
// runner executes the line and goes into its failed state.
void Monkey::line(const std::string& command) {
    std::string error;
    // Every line is made here from known commands and ranges; a refusal is a fault of the monkey.
    if (!commands_.push(command, error)) log::error("monkey: ", error);
}

void Monkey::beforeFrame() {
    // This is the sign of life the watchdog looks for; it counts frames, not events.
    frames_.fetch_add(1);
    commands_.beforeFrame();
    // One frame can take several events, for instance a pause and resume that drew 0 frames. The
    // second call to the runner does not use up a frame of a wait, because idle() means no wait is
    // left. idle() also needs the input handed on so far to have been played, so events do not
    // pile up.
    while (!commands_.failed() && commands_.idle() && played_ < events_) {
        next();
        commands_.beforeFrame();
    }
}

void Monkey::next() {
    if (const Scene* s = world_.activeScene()) scenesSeen_.insert(s->name());
    // Counted before the event is chosen, so log lines number events from 1 and an event that
    // turns into a fallback still counts once.
    ++played_;
    if (played_ % kReportEvery == 0) {
        const Scene* s = world_.activeScene();
        log::info("monkey: seed ", seed_, ", event ", played_, " of ", events_, " in scene ", s ? s->name() : "(none)");
    }
    // Closing the dialog takes the place of this event, and no roll is drawn for it.
    if (closeAgreementDialog()) return;
    // The bounds below are cumulative, so a branch's share in percent is its bound less the one
    // before: tapAnywhere has 46 - 34 = 12, and android has what is left, 93 to 99, which is 7.
    const int roll = between(0, 99);
    if (roll < 34) tapUi();
    else if (roll < 46) tapAnywhere();
    else if (roll < 54) drag();
    else if (roll < 58) dragControl();
    else if (roll < 61) longPress();
    else if (roll < 65) fingers();
    else if (roll < 70) joystick();
    else if (roll < 73) key();
    else if (roll < 78) typeText();
    else if (roll < 90) wait();
    else if (roll < 93) pauseAndResume();
    else android();
}

// The desktop Android side's agreement dialog covers the game until it is closed; mostly close it.
bool Monkey::closeAgreementDialog() {
    const DesktopOverlay* overlay = DesktopOverlay::find(world_);
    // The chance is drawn only while the dialog is shown, since the earlier tests cut the
    // expression short. The other 40 percent go on to a normal event with the dialog still open.
    if (!overlay || !overlay->agreementShown() || !chance(0.6)) return false;
    const Vector2 screen = Input::of(world_).screenSize();
    const Rect close = overlay->closeControl(screen);
    // closeControl gives a rectangle in pixels, while queueTap expects canvas units, so the middle
    // is converted first.
    const Vector2 canvas = commands_.toCanvas({close.x + close.width * 0.5f, close.y + close.height * 0.5f});
    commands_.queueTap(canvas);
    commands_.queueFrames(2);
    return true;
}

void Monkey::tapUi() {
    std::vector<const Component*> targets;
    for (const Component* c : world_.index(TypeInfo::of<ui::Selectable>()))
        if (usable(*c)) targets.push_back(c);
    if (targets.empty()) return tapAnywhere();
    // between() includes both ends, hence the size less one. The list cannot be empty here, which
    // matters because a range from 0 to -1 is not valid for the distribution.
    const Component& target = *targets[static_cast<size_t>(between(0, static_cast<int>(targets.size()) - 1))];
    Vector2 pixels;
    std::string why;
    if (!findUiElement(world_, target.gameObject().path(), pixels, why)) return tapAnywhere();
    // Near the middle, not always on it: edges of buttons are where taps land too.
    const Vector2 canvas = commands_.toCanvas(pixels);
    // queueTap does not check its range as the tap command does, so the shifted point is kept on
    // the canvas here: 10 with a shift of -15 would be -5 and becomes 0.
    const float x = std::clamp(canvas.x + uniform(-20, 20), 0.0f, ScriptRunner::kCanvasWidth);
    const float y = std::clamp(canvas.y + uniform(-20, 20), 0.0f, ScriptRunner::kCanvasHeight);
    commands_.queueTap({x, y});
    commands_.queueFrames(between(1, 4));
}

void Monkey::tapAnywhere() {
    line("tap " + point());
    commands_.queueFrames(between(1, 6));
}

// The last argument is the length of the drag in seconds.
void Monkey::drag() { line("drag " + point() + " " + point() + " " + number(uniform(0.02f, 1.2f))); }

// From the middle of a joystick or a drag area, somewhere around it.
void Monkey::dragControl() {
    std::vector<const Component*> targets;
    for (const Component* c : world_.index(TypeInfo::of<ui::Joystick>()))
        if (usable(*c)) targets.push_back(c);
    // Both kinds go into one list, so the choice is even over the controls, not over the two
    // kinds.
    for (const Component* c : world_.index(TypeInfo::of<ui::DragArea>()))
        if (usable(*c)) targets.push_back(c);
    Vector2 pixels;
    std::string why;
    // The empty test has to come first, as it keeps between() from being asked for a range ending
    // at -1.
    if (targets.empty() ||
        !findUiElement(world_, targets[static_cast<size_t>(between(0, static_cast<int>(targets.size()) - 1))]->gameObject().path(), pixels, why))
        return drag();
    const Vector2 from = commands_.toCanvas(pixels);
    // Up to 400 canvas units away on each axis, cut off at the canvas edge: from x = 100 a shift
    // of -300 ends at 0.
    const Vector2 to{std::clamp(from.x + uniform(-400, 400), 0.0f, ScriptRunner::kCanvasWidth),
                     std::clamp(from.y + uniform(-400, 400), 0.0f, ScriptRunner::kCanvasHeight)};
    commands_.queueDrag(from, to, uniform(0.05f, 2.0f));
}

void Monkey::longPress() {
    line("press " + point());
    commands_.queueFrames(between(10, 90));
    if (chance(0.5)) line("move " + point());
    commands_.queueFrames(between(1, 10));
    line("release");
}

// Several fingers down (or lifted) while the pointer goes on.
void Monkey::fingers() {
    // With fingers down, 60 percent of the calls lift them all; otherwise a new count from 1 to 5
    // replaces the old one. With none held no chance is drawn.
    fingersHeld_ = fingersHeld_ > 0 && chance(0.6) ? 0 : between(1, 5);
    line("touches " + std::to_string(fingersHeld_));
    commands_.queueFrames(between(1, 20));
}

void Monkey::joystick() {
    if (chance(0.25)) {
        line("joystick 0 0");
    } else {
        // An angle and a length keep both parts within the -1 to 1 that the command accepts: angle
        // 0 with length 0.5 gives "joystick 0.5 0". Three in ten are full deflections.
        const float angle = uniform(0, 6.2831853f), length = chance(0.3) ? 1.0f : uniform(0, 1);
        line("joystick " + number(std::cos(angle) * length) + " " + number(std::sin(angle) * length));
    }
    commands_.queueFrames(between(1, 60));
}

void Monkey::key() {
    static constexpr input::Key keys[] = {input::Key::Backspace, input::Key::Delete, input::Key::Enter, input::Key::Tab,
                                          input::Key::Left,      input::Key::Right,  input::Key::Home,  input::Key::End,
                                          input::Key::Space,     input::Key::Character};
    const input::Key k = keys[between(0, static_cast<int>(std::size(keys)) - 1)];
    // Only Character carries a code. The range covers code points up to the end of Unicode,
    // surrogates included.
    const int code = k == input::Key::Character ? between(1, 0x10FFFF) : 0;
    commands_.queueInput([k, code](ScriptedInput& s) { s.key(k, code); });
    commands_.queueFrames(1);
}

// Any bytes at all into an input field (focused by a tap on it first): broken UTF-8, control
// characters, NULs, Chinese, digits, very long texts.
void Monkey::typeText() {
    std::vector<const Component*> fields;
    for (const Component* c : world_.index(TypeInfo::of<ui::InputField>()))
        if (usable(*c)) fields.push_back(c);
    std::string text;
    const int kind = between(0, 3);
    // One text in twenty is long; the rest have up to 24 pieces, and 0 gives an empty text.
    const int length = chance(0.05) ? between(200, 3000) : between(0, 24);
    for (int i = 0; i < length; ++i) {
        // One kind holds for the whole text. Kind 2 picks single bytes, so it tears the Chinese
        // characters apart: in UTF-8 the literal has 4 * 3 + 3 = 15 bytes, and index 15 is its
        // closing NUL. Kind 3 mixes in 0xff, a byte that valid UTF-8 never contains.
        if (kind == 0) text += static_cast<char>(between(0, 255));
        else if (kind == 1) text += static_cast<char>('0' + between(0, 9));
        else if (kind == 2) text += "测试玩家X\n\t"[between(0, 15)];
        else text += chance(0.9) ? static_cast<char>(between(32, 126)) : '\xff';
    }
    // Without a usable field, or when its place is not found, the text is sent all the same, with
    // no tap before it.
    if (!fields.empty()) {
        Vector2 pixels;
        std::string why;
        const Component& field = *fields[static_cast<size_t>(between(0, static_cast<int>(fields.size()) - 1))];
        if (findUiElement(world_, field.gameObject().path(), pixels, why)) commands_.queueTap(commands_.toCanvas(pixels));
    }
    // Drawn now and captured by value, so the generator is not touched when the action runs later.
    const bool enter = chance(0.5);
    commands_.queueInput([text, enter](ScriptedInput& s) {
        s.text(text);
        if (enter) s.key(input::Key::Enter);
    });
    commands_.queueFrames(between(1, 3));
}

// Frames, not game seconds: a scene that stops game time would hold a wait for ever.
void Monkey::wait() { commands_.queueFrames(chance(0.2) ? between(60, 300) : between(1, 40)); }

void Monkey::pauseAndResume() {
    line("pause");
    commands_.queueFrames(between(0, 30));
    line("resume");
}

void Monkey::android() {
    // One entry is picked evenly, so "close ad", listed twice, comes up in 2 of 20 draws and the
    // others in 1 of 20.
    static const char* const settings[] = {
        "ad-ready true",     "ad-ready false",    "video-ready false", "interstitial-ready false",
        "reward true",       "reward false",      "login ok",          "login fail",
        "login none",        "close ad",          "close ad",          "close agreement",
        "ad-close-seconds 0", "ad-close-seconds 3", "ad-load-seconds 0", "ad-load-seconds 2",
        "login-seconds 0",   "login-seconds 2",   "agreement-dialog true", "agreement-dialog false",
    };
    line(std::string("android ") + settings[between(0, static_cast<int>(std::size(settings)) - 1)]);
    commands_.queueFrames(between(1, 10));
}

}  // namespace silk
