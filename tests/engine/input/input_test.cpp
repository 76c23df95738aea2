// Input applied at the input phase of simulated frames: pointer, touches, text, keys, UI hit test,
// joystick override and the scripted source.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

using namespace silk;

namespace {

// Tests queue events on in and then call frame(), because queued events only show in the readers
// once a frame has run. Checks made between two frames therefore see the state the last frame
// left.
class InputTest : public ::testing::Test {
protected:
    InputTest() { log::setEcho(false); }
    // The fixed 0.02 s is what the timed tests count on: a 0.1 s scripted drag spans five of these
    // frames.
    void frame() { world.frame(0.02f); }
    // Keyed by finger id, so a comparison does not depend on the order in which the touches are
    // listed.
    std::map<int, TouchPhase> phases() const {
        std::map<int, TouchPhase> out;
        for (const Touch& t : in.touches()) out[t.fingerId] = t.phase;
        return out;
    }

    // Must stay above in: members are initialised in declaration order, and Input::of needs a
    // constructed world.
    World world;
    Input& in = Input::of(world);
};

// A tap shorter than a frame must not get lost. Both events are applied in one input phase, so
// pressed and released are both true, while held tells only how the frame ended.
TEST_F(InputTest, PressAndReleaseInOneFrameReadAsBoth) {
    in.pointerDown(0, {10, 20});
    in.pointerUp(0, {12, 22});
    frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vector2(12, 22));
    // An ended touch is still listed in the frame that ended it and is gone in the next one, hence
    // 1 here and 0 after the second frame.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.pointerPosition(), Vector2(12, 22));  // the last place stays readable
}

TEST_F(InputTest, HeldPointerAcrossFrames) {
    in.pointerDown(0, {100, 100});
    frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    in.pointerMove(0, {130, 90});
    // Moves of one frame add up: (100,100) to (130,90) to (140,80) gives (30,-10) + (10,-10) =
    // (40,-20).
    in.pointerMove(0, {140, 80});
    frame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.touch(0).delta, Vector2(40, -20));  // both moves of the frame
    // A release without a position keeps the last one, so (140, 80) is still read afterwards.
    in.pointerUp(0);
    frame();
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vector2(140, 80));
}

// Frame by frame: what is queued before the frame, and every finger's phase after it.
struct PhaseStep {
    std::function<void(Input&)> queue;
    // The whole map is compared, so a finger that is missing or left over fails the step just as a
    // wrong phase does.
    std::map<int, TouchPhase> expected;
};

TEST_F(InputTest, TouchPhasesFrameByFrame) {
    using P = TouchPhase;
    // The steps build on each other and cannot be reordered. In the fifth, finger 2 goes down and
    // moves within one frame, and Began wins over Moved. The last queues nothing, to show that
    // ended fingers leave the list by themselves.
    const std::vector<PhaseStep> steps = {
        {[](Input& i) { i.pointerDown(0, {10, 10}); }, {{0, P::Began}}},
        {[](Input& i) { i.pointerDown(1, {50, 50}); }, {{0, P::Stationary}, {1, P::Began}}},
        {[](Input& i) { i.pointerMove(0, {20, 10}); }, {{0, P::Moved}, {1, P::Stationary}}},
        {[](Input& i) { i.pointerMove(1, {60, 50}); i.pointerUp(0); }, {{0, P::Ended}, {1, P::Moved}}},
        {[](Input& i) { i.pointerDown(2, {5, 5}); i.pointerMove(2, {6, 6}); }, {{1, P::Stationary}, {2, P::Began}}},
        {[](Input& i) { i.pointerUp(1); i.pointerUp(2); }, {{1, P::Ended}, {2, P::Ended}}},
        {[](Input&) {}, {}},
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        steps[s].queue(in);
        frame();
        EXPECT_EQ(phases(), steps[s].expected) << "frame " << s + 1;
    }
}

TEST_F(InputTest, EventsQueuedByGameCodeDuringAFrameWaitForTheNext) {
    struct Reacts : WorldSystem {
        Input* in;
        // Queues a release while the press is being read. Were it applied at once, the pointer
        // would no longer be held after the first frame.
        void animate(float) override {
            if (in->pointerPressed()) in->pointerUp(0);
        }
    } reacts;
    // Has to be set before a frame runs, since animate dereferences it.
    reacts.in = &in;
    world.addSystem(&reacts);
    in.pointerDown(0, {1, 1});
    frame();
    EXPECT_TRUE(in.pointerHeld());
    frame();
    EXPECT_TRUE(in.pointerReleased());
    // The world was given the address of a local, which dies before the fixture's world does, so
    // it is taken out first.
    world.removeSystem(&reacts);
}

TEST_F(InputTest, PointerOverUiAsksTheInstalledHitTest) {
    in.pointerDown(0, {50, 50});
    frame();
    EXPECT_FALSE(in.pointerOverUi());  // no UI layer yet: nothing is UI
    // No frame runs between installing the test and asking it: the answer is worked out on the
    // call, from the pointer's current (50, 50).
    in.setUiHitTest([](Vector2 p) { return p.x < 100 && p.y < 100; });
    EXPECT_TRUE(in.pointerOverUi());
    EXPECT_TRUE(input::pointerOverUi());
    // x = 500 fails the p.x < 100 half of the test, although y still passes.
    in.pointerMove(0, {500, 50});
    frame();
    EXPECT_FALSE(in.pointerOverUi());
    // Takes a point of its own, so the pointer resting at (500, 50) does not matter.
    EXPECT_TRUE(in.isOverUi({99, 99}));
}

TEST_F(InputTest, TextAndKeysLastOneFrame) {
    in.typeText("你");
    // Text typed within one frame is joined in the order of the calls.
    in.typeText("好");
    in.keyDown({input::Key::Backspace});
    // The last flag is shift, read back below through keysPressed()[1]; the list keeps the order
    // in which the keys went down.
    in.keyDown({input::Key::Character, 'a', false, true});
    frame();
    EXPECT_EQ(in.textTyped(), "你好");
    EXPECT_TRUE(in.keyPressed(input::Key::Backspace));
    ASSERT_EQ(in.keysPressed().size(), 2u);
    EXPECT_EQ(in.keysPressed()[1].code, 'a');
    EXPECT_TRUE(in.keysPressed()[1].shift);
    // Pressed lasts one frame, but held stays until keyUp, which is why Backspace is released
    // before the next frame.
    EXPECT_TRUE(in.keyHeld(input::Key::Backspace));
    in.keyUp(input::Key::Backspace);
    frame();
    EXPECT_EQ(in.textTyped(), "");
    EXPECT_FALSE(in.keyPressed(input::Key::Backspace));
    EXPECT_FALSE(in.keyHeld(input::Key::Backspace));
}

TEST_F(InputTest, JoystickOverrideIsClampedAndCleared) {
    log::Capture log;
    // Clamping works on each axis alone: y goes from -2 to -1 and x stays 0.5. Scaling the vector
    // to length 1 would give about (0.24, -0.97) instead.
    in.setJoystick({0.5f, -2.0f});
    EXPECT_FALSE(in.hasJoystickOverride());  // not before the input phase
    frame();
    EXPECT_TRUE(in.hasJoystickOverride());
    EXPECT_EQ(in.joystickOverride(), Vector2(0.5f, -1.0f));
    EXPECT_TRUE(log.contains(log::Level::Warning, "clamped"));
    in.clearJoystick();
    frame();
    EXPECT_FALSE(in.hasJoystickOverride());
    // After clearing, the value reads as zero rather than as the last override.
    EXPECT_EQ(in.joystickOverride(), Vector2(0, 0));
}

TEST_F(InputTest, BadEventsAreLoggedAndDropped) {
    // Opened before the events are queued, so a message is caught whether it is logged on the call
    // or in the frame.
    log::Capture log;
    in.pointerDown(99, {1, 1});
    in.pointerDown(0, {NAN, 1});
    in.pointerUp(3);
    in.pointerMove(4, {1, 1});
    in.setScreenSize(0, 100);
    // Unlike a value out of range, NaN cannot be clamped, so the event is dropped and no override
    // appears.
    in.setJoystick({NAN, 0});
    frame();
    EXPECT_TRUE(log.contains(log::Level::Error, "finger 99"));
    EXPECT_TRUE(log.contains(log::Level::Error, "not a number"));
    EXPECT_TRUE(log.contains(log::Level::Warning, "finger 3 released without being down"));
    EXPECT_TRUE(log.contains(log::Level::Warning, "finger 4 moved without being down"));
    EXPECT_TRUE(log.contains(log::Level::Error, "screen size"));
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.hasJoystickOverride());
    // The refused width of 0 leaves the default screen size in place.
    EXPECT_EQ(in.screenSize(), Vector2(1080, 1920));
    // An index past the touches returns a touch with finger id 0 and logs an error; that message
    // is checked next, so this call must come first.
    EXPECT_EQ(in.touch(2).fingerId, 0);
    EXPECT_TRUE(log.contains(log::Level::Error, "touch 2"));
}

TEST_F(InputTest, DoublePressIsAMove) {
    log::Capture log;
    in.pointerDown(0, {1, 1});
    frame();
    // With no release in between, a second press counts as a move from (1,1) to (5,5), so game
    // code does not see a second press.
    in.pointerDown(0, {5, 5});
    frame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_TRUE(log.contains(log::Level::Warning, "already down"));
}

// The free functions in input:: take no world or Input, so what is written through in must come
// back through them.
TEST_F(InputTest, StaticAccessorsReadTheCurrentWorld) {
    in.setScreenSize(540, 960);
    in.pointerDown(0, {7, 8});
    frame();
    EXPECT_TRUE(input::pointerPressed());
    EXPECT_TRUE(input::pointerHeld());
    EXPECT_EQ(input::pointerPosition(), Vector2(7, 8));
    EXPECT_EQ(input::touchCount(), 1);
    EXPECT_EQ(input::screenSize(), Vector2(540, 960));
}

// --- The scripted source -------------------------------------------------------------------------

TEST_F(InputTest, ScriptedTapPressesThenReleasesAFrameLater) {
    // The commands run in sequence. The tap takes two frames, and press starts as soon as the tap
    // is done, which is in the frame of its release.
    in.script().tap(300, 400).press(10, 10);
    frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), Vector2(300, 400));
    frame();  // the release, then the next press, in the same frame
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), Vector2(10, 10));
    EXPECT_TRUE(in.script().idle());
}

TEST_F(InputTest, ScriptedDragMovesOverGameTime) {
    // The first frame only presses at the start point. The 0.1 s then take five frames of 0.02 s,
    // 800 / 5 = 160 units each: 260, 420, 580, 740, 900.
    in.script().drag({100, 500}, {900, 500}, 0.1f);
    frame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), Vector2(100, 500));
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        frame();
        xs.push_back(in.pointerPosition().x);
    }
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_NEAR(xs[0], 260, 1e-2f);
    EXPECT_NEAR(xs[3], 740, 1e-2f);
    // Compared exactly: the drag has to end on its target without rounding left over, and it lifts
    // the finger in that same frame.
    EXPECT_EQ(xs[4], 900);
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_TRUE(in.script().idle());
}

TEST_F(InputTest, ScriptedTouchesHoldAndLiftFingers) {
    in.script().touches(4);
    frame();
    EXPECT_EQ(in.touchCount(), 4);
    EXPECT_FALSE(in.pointerPressed());  // fingers 1..4: the pointer is not one of them
    // The wait holds all four fingers for two more frames; the third frame then lifts fingers 2 to
    // 4 and leaves finger 1 down.
    in.script().frames(2).touches(1);
    frame();
    frame();
    EXPECT_EQ(in.touchCount(), 4);
    frame();
    EXPECT_EQ(phases(), (std::map<int, TouchPhase>{{1, TouchPhase::Stationary}, {2, TouchPhase::Ended},
                                                   {3, TouchPhase::Ended}, {4, TouchPhase::Ended}}));
    // Takes two frames to reach zero: finger 1 is still listed as Ended in the first and dropped
    // in the second.
    in.script().touches(0);
    frame();
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, ScriptedTextKeysAndJoystick) {
    // None of these commands waits, so all three land in one frame. The key goes down and up
    // within it, hence pressed but not held.
    in.script().text("hi").key(input::Key::Enter).joystick(0, 1);
    frame();
    EXPECT_EQ(in.textTyped(), "hi");
    EXPECT_TRUE(in.keyPressed(input::Key::Enter));
    EXPECT_FALSE(in.keyHeld(input::Key::Enter));
    EXPECT_EQ(in.joystickOverride(), Vector2(0, 1));
}

TEST(InputLifetime, InstalledSystemGoesWithItsWorld) {
    log::setEcho(false);
    {
        // Destroyed after one frame, with the tap's release still to come, so an unfinished script
        // goes away with its world.
        World first;
        Input::of(first).script().tap(1, 1);
        first.frame(0.02f);
    }
    World second;
    // Input::of was never called on this world, so find has nothing to return, and the free
    // function below must answer false without an Input.
    EXPECT_EQ(Input::find(second), nullptr);
    EXPECT_FALSE(input::pointerPressed());
}

}  // namespace
