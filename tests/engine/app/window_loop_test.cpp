// What window events do to the world: input in pixels, pause and resume once each way, the screen
// size, quitting; and the pacing that keeps a window without vsync from spinning.
#include "engine/app/window_loop.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace silk {
namespace {

struct PauseListener : Component {
    std::vector<bool> pauses;
    int quits = 0;
    void onPause(bool paused) override { pauses.push_back(paused); }
    void onQuit() override { ++quits; }
};
// Pause and quit reach registered types only.
SILK_COMPONENT(PauseListener);

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        RenderSystem::of(world);
        listener = world.createObject("Listener")->addComponent<PauseListener>();
    }
    WindowEvent event(WindowEvent::Type type) {
        WindowEvent e;
        e.type = type;
        return e;
    }
    WindowEvent pointer(WindowEvent::Type type, int finger, Vector2 at) {
        WindowEvent e = event(type);
        e.finger = finger;
        e.position = at;
        return e;
    }
    void frame() { world.frame(1.0f / 60.0f); }

    World world;
    Input& input = Input::of(world);
    WindowEvents events{world, input};
    PauseListener* listener = nullptr;
};

TEST_F(WindowEventsTest, PointerEventsReachInputInPixelsFromTheBottomLeft) {
    using T = WindowEvent::Type;
    events.apply(pointer(T::PointerDown, 0, {100, 50}));
    frame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vector2{100, 50}));
    events.apply(pointer(T::PointerMove, 0, {120, 80}));
    events.apply(pointer(T::PointerDown, 1, {400, 900}));
    frame();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), (Vector2{120, 80}));
    EXPECT_EQ(input.touchCount(), 2);
    events.apply(pointer(T::PointerUp, 0, {125, 85}));
    events.apply(pointer(T::PointerUp, 1, {400, 900}));
    frame();
    EXPECT_TRUE(input.pointerReleased());
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(WindowEventsTest, KeysAndTextReachInput) {
    using T = WindowEvent::Type;
    WindowEvent key = event(T::KeyDown);
    key.key = Key::Backspace;
    events.apply(key);
    WindowEvent text = event(T::TextInput);
    std::strcpy(text.text, "关卡");
    events.apply(text);
    frame();
    EXPECT_TRUE(input.keyPressed(input::Key::Backspace));
    EXPECT_EQ(input.textTyped(), "关卡");
    key.type = T::KeyUp;
    events.apply(key);
    frame();
    EXPECT_FALSE(input.keyHeld(input::Key::Backspace));
}

#if !defined(__ANDROID__)
TEST_F(WindowEventsTest, HoldingTheFourFingerKeyHoldsFourFingersUntilItComesUpOrTheWindowGoes) {
    using T = WindowEvent::Type;
    auto key = [&](T type, Key k, bool repeat = false) {
        WindowEvent e = event(type);
        e.key = k;
        e.repeat = repeat;
        return e;
    };
    auto down = [&] {
        int n = 0;
        for (const Touch& t : input.touches()) n += t.phase != TouchPhase::Ended;
        return n;
    };
    events.apply(pointer(T::PointerDown, 0, {100, 100}));  // the mouse is a finger of its own
    events.apply(key(T::KeyDown, WindowEvents::kFourFingerKey));
    frame();
    EXPECT_EQ(down(), 5);
    EXPECT_TRUE(input.keyHeld(input::Key::F4));
    // Spread apart on the screen's middle line, none of them the pointer.
    for (const Touch& t : input.touches())
        if (t.fingerId != 0) {
            EXPECT_GE(t.fingerId, WindowEvents::kFirstHeldFinger);
            EXPECT_EQ(t.position.y, input.screenHeight() / 2.0f);
        }
    // The key repeating while held adds no fingers; another key does nothing to them.
    events.apply(key(T::KeyDown, WindowEvents::kFourFingerKey, true));
    events.apply(key(T::KeyDown, Key::F5));
    frame();
    EXPECT_EQ(down(), 5);
    events.apply(key(T::KeyUp, WindowEvents::kFourFingerKey));
    frame();
    EXPECT_EQ(down(), 1);

    events.apply(key(T::KeyDown, WindowEvents::kFourFingerKey));
    frame();
    EXPECT_EQ(down(), 5);
    events.apply(event(T::FocusLost));  // the key-up may never come
    frame();
    EXPECT_EQ(down(), 1);
    EXPECT_FALSE(events.fingersHeld());
    events.apply(key(T::KeyUp, WindowEvents::kFourFingerKey));
    frame();
    EXPECT_EQ(down(), 1);
}
#endif

TEST_F(WindowEventsTest, GoingAwayPausesOnceAndComingBackResumesOnce) {
    using T = WindowEvent::Type;
    // A phone sends several of these for one trip to the background.
    for (T t : {T::FocusLost, T::Minimized, T::FocusLost}) events.apply(event(t));
    EXPECT_TRUE(world.isPaused());
    EXPECT_TRUE(events.away());
    for (T t : {T::Restored, T::FocusGained}) events.apply(event(t));
    EXPECT_FALSE(world.isPaused());
    EXPECT_FALSE(events.away());
    EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false}));

    // The background notification (called from inside SDL) and the events that follow it agree.
    events.setAway(true);
    events.apply(event(T::Minimized));
    events.apply(event(T::Restored));
    EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowEventsTest, APauseTheGameAskedForOutlastsTheWindowComingBack) {
    using T = WindowEvent::Type;
    world.pause(true);
    events.apply(event(T::Minimized));
    events.apply(event(T::Restored));
    EXPECT_TRUE(world.isPaused());
    EXPECT_EQ(listener->pauses, (std::vector<bool>{true}));
}

TEST_F(WindowEventsTest, ResizingReachesTheRendererAndInputAndClosingQuits) {
    using T = WindowEvent::Type;
    WindowEvent r = event(T::Resized);
    r.width = 720;
    r.height = 1280;
    events.apply(r);
    EXPECT_EQ(RenderSystem::of(world).screenSize(), (Vector2{720, 1280}));
    EXPECT_EQ(input.screenSize(), (Vector2{720, 1280}));
    r.width = 0;  // a minimised window on some systems
    events.apply(r);
    EXPECT_EQ(input.screenSize(), (Vector2{720, 1280}));

    events.apply(event(T::Quit));
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(listener->quits, 1);
}

// A clock that moves only when the pacer sleeps or a frame "works".
struct FakeTime {
    using Clock = FramePacer::Clock;
    Clock::time_point now{};
    std::vector<double> sleeps;  // milliseconds
    FramePacer pacer(double hz) {
        return FramePacer(
            hz, [this] { return now; },
            [this](Clock::duration d) {
                sleeps.push_back(std::chrono::duration<double, std::milli>(d).count());
                now += d;
            });
    }
    void work(double ms) { now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)); }
};

TEST(FramePacer, SleepsOutTheRestOfEachRefreshAndNeverHurriesAfterALateFrame) {
    FakeTime t;
    FramePacer pacer = t.pacer(60);
    pacer.wait();  // the first frame starts at once
    t.work(5);
    pacer.wait();
    t.work(17);
    pacer.wait();  // the second frame overran its refresh: no sleep
    t.work(40);
    pacer.wait();  // a stall: the next frame starts at once ...
    t.work(2);
    pacer.wait();  // ... and the one after a whole refresh later, not sooner to catch up
    ASSERT_EQ(t.sleeps.size(), 2u);
    EXPECT_NEAR(t.sleeps[0], 1000.0 / 60 - 5, 1e-3);
    EXPECT_NEAR(t.sleeps[1], 1000.0 / 60 - 2, 1e-3);
}

TEST(FramePacer, AnUnknownRefreshRateCountsAsSixtyHertz) {
    for (double hz : {0.0, -1.0, 1e6}) {
        FakeTime t;
        FramePacer pacer = t.pacer(hz);
        EXPECT_EQ(pacer.refreshRate(), 60) << hz;
    }
    FakeTime t;
    FramePacer pacer = t.pacer(144);
    pacer.wait();
    pacer.wait();
    ASSERT_EQ(t.sleeps.size(), 1u);
    EXPECT_NEAR(t.sleeps[0], 1000.0 / 144, 1e-3);
    // Back from the background: no sleep before the first frame.
    pacer.reset();
    pacer.wait();
    EXPECT_EQ(t.sleeps.size(), 1u);
}

}  // namespace
}  // namespace silk
