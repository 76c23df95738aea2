// Tweens stepped on a simulated clock: timing, end values, callbacks, targets and handles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

using namespace silk;

namespace {

// Gives each test a fresh world with one scene and one cube, so tweens left running by one test
// cannot reach the next.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        log::setEcho(false);
        world.createScene("Test");
        cube = world.createObject("Cube");
    }
    Transform& t() { return cube->transform(); }
    // Steps the world by a fixed dt instead of real time, so results repeat. At the default 0.02
    // s, 50 frames make one second.
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }

    World world;
    GameObject* cube = nullptr;
};

// --- Eases ---------------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Expected values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
// and at 0.75 it mirrors to 1 - 0.125 = 0.875.
TEST(Ease, Values) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << easeName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndHasAName) {
    // The loop relies on OutBounce being the last enumerator and on the values having no gaps; an
    // ease added after it would not be tested.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        Ease e = static_cast<Ease>(i);
        // Exact comparison on purpose: a curve that ends at 0.9999 would leave its target short of
        // the end value.
        EXPECT_EQ(evaluate(e, 0.0f), 0.0f) << easeName(e);
        EXPECT_EQ(evaluate(e, 1.0f), 1.0f) << easeName(e);
        Ease back;
        ASSERT_TRUE(easeFromName(easeName(e), back)) << i;
        EXPECT_EQ(back, e);
    }
    Ease unused;
    EXPECT_FALSE(easeFromName("Wobbly", unused));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    tweens::move(t(), {10, 0, 0}, 1.0f);
    frames(25);  // 0.5 s
    // Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, so x is 7.5 of 10. A linear tween would
    // be at 5.
    EXPECT_NEAR(t().position().x, 7.5f, 1e-4f);
}

// --- Timing ------------------------------------------------------------------------------------

struct EndCase {
    float duration;
    float dt;
    int frames;
};

TEST_F(TweenTest, EndsOnTheFrameItsTimeIsReachedWithTheExactEndValue) {
    // Frames are duration divided by dt: 0.3 / 0.02 = 15 and 0.3 * 60 = 18. The added-up steps are
    // inexact floats, so a tween that compared them strictly could finish a frame late. A zero
    // duration still needs one frame.
    const EndCase cases[] = {{0.3f, 0.02f, 15}, {0.3f, 1.0f / 60, 18}, {0.5f, 0.1f, 5}, {0.0f, 0.02f, 1}};
    const Vector3 end{3.7f, -1.25f, 1e-3f};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.duration << " s at " << c.dt);
        t().setPosition({});
        int completed = 0;
        tweens::move(t(), end, c.duration).ease(Ease::InOutSine).onComplete([&] { ++completed; });
        frames(c.frames - 1, c.dt);
        // The instant tween has had no frame yet at this point, so there is no middle of the run
        // to check.
        if (c.frames > 1) {
            EXPECT_TRUE(tweens::isTweening(t()));
            EXPECT_NE(t().position(), end);
        }
        frames(1, c.dt);
        EXPECT_EQ(t().position(), end);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(tweens::isTweening(t()));
        // Extra frames after the end show that onComplete does not fire a second time.
        frames(3, c.dt);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, DelayReadsTheStartWhenItEndsAndCarriesTheRestIntoTheRun) {
    // Time runs 0.1, 0.2, 0.4, 0.5 s against a delay of 0.15 s. At 0.2 s the run is 0.05 s old: 5
    // + 3 * 0.05 / 0.3 = 5.5. At 0.4 s it is 5 + 3 * 0.25 / 0.3 = 7.5, and at 0.5 s it is past its
    // 0.3 s.
    tweens::moveX(t(), 8, 0.3f).ease(Ease::Linear).delay(0.15f);
    frames(1, 0.1f);
    EXPECT_EQ(t().position().x, 0.0f);
    t().setPosition({5, 0, 0});  // moved by something else during the delay
    frames(1, 0.1f);             // 0.05 s past the delay: a sixth of the way from 5
    EXPECT_NEAR(t().position().x, 5.5f, 1e-4f);
    frames(2, 0.1f);
    EXPECT_NEAR(t().position().x, 7.5f, 1e-4f);
    frames(1, 0.1f);
    EXPECT_EQ(t().position().x, 8.0f);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileGameTimeStands) {
    GameObject* other = world.createObject("Other");
    tweens::moveX(t(), 1, 0.1f);
    tweens::moveX(other->transform(), 1, 0.1f).unscaled();
    // Set after both tweens are made, so the clock is read while they run and not when they start.
    world.clock().timeScale = 0;
    frames(5);
    EXPECT_EQ(t().position().x, 0.0f);
    EXPECT_EQ(other->transform().position().x, 1.0f);
}

TEST_F(TweenTest, TweenStartedFromOnCompleteTakesItsFirstStepNextFrame) {
    std::vector<float> steps;
    // The inner tween is created during the fifth frame, while tweens are being stepped. It must
    // not get that frame's time too: steps stays empty until the sixth frame, whose 0.02 s of 0.1
    // s gives 0.2.
    tweens::moveX(t(), 1, 0.1f).onComplete([&] {
        tweens::value(0, 1, 0.1f, [&](float v) { steps.push_back(v); }).ease(Ease::Linear);
    });
    frames(5);
    EXPECT_EQ(t().position().x, 1.0f);
    EXPECT_TRUE(steps.empty());
    frames(1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NEAR(steps[0], 0.2f, 1e-5f);
    frames(4);
    EXPECT_EQ(steps.back(), 1.0f);
}

// --- Channels ----------------------------------------------------------------------------------

TEST_F(TweenTest, AxisTweensLeaveTheOtherAxesToOthers) {
    tweens::moveX(t(), 4, 0.2f);
    tweens::moveY(t(), -2, 0.4f);
    frames(5);
    // Both tweens are still running here, at 0.1 s. A tween that wrote the whole position from its
    // start value would put z back to 0.
    t().setPosition({t().position().x, t().position().y, 9});  // z belongs to game code
    frames(15);
    EXPECT_EQ(t().position(), Vector3(4, -2, 9));
}

TEST_F(TweenTest, LocalMoveAndScaleUnderAMovedParent) {
    GameObject* parent = world.createObject("Parent");
    parent->transform().setPosition({100, 0, 0});
    t().setParent(&parent->transform(), false);
    tweens::moveLocal(t(), {1, 2, 3}, 0.1f);
    tweens::scale(t(), {2, 2, 2}, 0.1f);
    frames(5);
    EXPECT_EQ(t().localPosition(), Vector3(1, 2, 3));
    // The parent's 100 on x is added to the local end value; a tween that wrote world space would
    // leave x at 1.
    EXPECT_EQ(t().position(), Vector3(101, 2, 3));
    EXPECT_EQ(t().localScale(), Vector3(2, 2, 2));
}

struct RotateCase {
    const char* name;
    Vector3 to;
    RotateMode mode;
    float at;          // fraction of the run, a whole number of frames
    float yawExpected; // in [0, 360)
};

// Shortest to 270 is a turn of -90, so halfway is -45, which reads as 315. Beyond360 keeps the
// literal angle: 720 * 0.3 = 216, 720 * 0.6 = 432, which reads as 72, and 270 * 0.5 = 135.
TEST_F(TweenTest, RotateShortestOrThroughTheLiteralAngles) {
    const RotateCase cases[] = {
        {"shortest 270 turns back by 90", {0, 270, 0}, RotateMode::Shortest, 0.5f, 315},
        {"shortest 360 does not turn", {0, 360, 0}, RotateMode::Shortest, 0.5f, 0},
        {"beyond 720 spins twice", {0, 720, 0}, RotateMode::Beyond360, 0.3f, 216},
        {"beyond 720 spins twice", {0, 720, 0}, RotateMode::Beyond360, 0.6f, 72},
        {"beyond 270 goes the long way", {0, 270, 0}, RotateMode::Beyond360, 0.5f, 135},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        t().setRotation(Quaternion::identity());
        tweens::rotate(t(), c.to, 1.0f, c.mode).ease(Ease::Linear);
        // Rounded, not truncated: a float quotient such as 0.3 / 0.02 can land just under 15 and
        // would lose a frame.
        int n = static_cast<int>(std::lround(c.at / 0.02f));
        frames(n);
        float yaw = t().eulerAngles().y;
        // deltaAngle compares around the circle, so a yaw of 359.99 counts as close to 0.
        EXPECT_NEAR(std::fabs(deltaAngle(yaw, c.yawExpected)), 0.0f, 0.05f) << yaw;
        frames(50 - n);
        EXPECT_LT(Quaternion::angle(t().rotation(), Quaternion::euler(c.to)), 0.01f);
        EXPECT_FALSE(tweens::isTweening(t()));
    }
}

TEST_F(TweenTest, RotateToAnUnnormalisedQuaternionEndsOnItsRotation) {
    Quaternion yawOnly{0, 0.5f, 0, 0.5f};  // 90 degrees about Y, at half length
    tweens::rotateLocal(t(), yawOnly, 0.1f);
    frames(5);
    EXPECT_LT(Quaternion::angle(t().localRotation(), Quaternion::euler(0, 90, 0)), 0.01f);
}

TEST_F(TweenTest, CustomTweenReadsItsStartThroughTheGetter) {
    Vector2 size{100, 50};
    // Halfway from (0, 0) the size is (100, 75). Had the start been read when the tween was made,
    // it would be (150, 100).
    tweens::custom([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{200, 150}, 0.2f).ease(Ease::Linear);
    size = {0, 0};  // changed before the first step: the tween starts from here
    frames(5);
    EXPECT_NEAR(size.x, 100.0f, 1e-3f);
    EXPECT_NEAR(size.y, 75.0f, 1e-3f);
    frames(5);
    EXPECT_EQ(size, Vector2(200, 150));
}

// --- Complete, kill, targets -------------------------------------------------------------------

TEST_F(TweenTest, CompleteJumpsToTheEndWithoutCallbacks) {
    int callbacks = 0;
    float bar = 0;
    tweens::move(t(), {1, 2, 3}, 1.0f).onComplete([&] { ++callbacks; }).onUpdate([&] { ++callbacks; });
    tweens::rotate(t(), {0, 90, 0}, 1.0f).delay(5);  // still waiting: completed all the same
    // A value tween has no object of its own; target ties it to the cube, so completing the cube's
    // tweens reaches it and the count is 3.
    tweens::value(0, 10, 1.0f, [&](float v) { bar = v; }).target(*cube).onComplete([&] { ++callbacks; });
    frames(2);
    // onUpdate has already counted during the two frames, so the counter is cleared to see only
    // what complete causes.
    callbacks = 0;
    EXPECT_EQ(tweens::complete(t()), 3);
    EXPECT_EQ(t().position(), Vector3(1, 2, 3));
    EXPECT_LT(Quaternion::angle(t().rotation(), Quaternion::euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(bar, 10.0f);  // the value lands through its per-step function
    EXPECT_FALSE(tweens::isTweening(t()));
    frames(60);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tweens::complete(t()), 0);
}

TEST_F(TweenTest, KillStopsWhereItIsAndLeavesOtherTargetsAlone) {
    GameObject* other = world.createObject("Other");
    int callbacks = 0;
    tweens::moveX(t(), 10, 1.0f).onComplete([&] { ++callbacks; });
    tweens::moveX(other->transform(), 10, 1.0f);
    frames(10);
    float x = t().position().x;
    EXPECT_EQ(tweens::kill(t()), 1);
    // Together with the ten frames before, this is 1.4 s, enough for the other object's one-second
    // tween to finish.
    frames(60);
    EXPECT_EQ(t().position().x, x);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(other->transform().position().x, 10.0f);
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTarget) {
    GameObject* holder = world.createObject("Holder");
    int calls = 0;
    tweens::move(t(), {5, 5, 5}, 1.0f).onUpdate([&] { ++calls; }).onComplete([&] { ++calls; });
    tweens::value(0, 1, 1.0f, [&](float) { ++calls; }).target(*holder);
    log::Capture log;
    frames(10);
    world.destroy(cube);
    world.destroy(holder);
    frames(1);  // both destroyed at the end of this frame
    // Cleared after the frame of the destruction, because callbacks may still run in it before the
    // objects go.
    calls = 0;
    frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::of(world).count(), 0);
    // Losing a target is a normal end for a tween, so nothing may be logged about it.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(TweenTest, HandleOutlivesItsTweenWithoutTouchingTheNextOneInItsSlot) {
    Tween first = tweens::moveX(t(), 1, 0.02f);
    frames(1);
    EXPECT_FALSE(first.alive());
    Tween second = tweens::moveX(t(), 2, 1.0f);  // reuses the freed record
    // The handle must notice that its record now belongs to another tween. Without that check,
    // this kill would stop the second one and the line below would change its ease and callback.
    first.kill();
    first.ease(Ease::Linear).onComplete([] { FAIL() << "a stale handle reached a live tween"; });
    EXPECT_TRUE(second.alive());
    frames(50);
    EXPECT_EQ(t().position().x, 2.0f);
}

// Changes the set of tweens from inside the pass that steps them: one callback completes a tween
// made later, another kills the tween it belongs to. The pass must cope with both.
TEST_F(TweenTest, CallbacksMayKillOrCompleteDuringThePass) {
    GameObject* other = world.createObject("Other");
    tweens::moveX(t(), 1, 0.1f).onUpdate([&] { tweens::complete(other->transform()); });
    Tween self = tweens::moveY(t(), 1, 1.0f);
    // self is captured by reference, which works because the variable lives until the end of the
    // test, longer than the frames that call it.
    self.onUpdate([&] { self.kill(); });
    tweens::moveX(other->transform(), 3, 1.0f);
    frames(1);
    EXPECT_EQ(other->transform().position().x, 3.0f);
    EXPECT_FALSE(self.alive());
    float y = t().position().y;
    frames(10);
    // One step was taken before the kill, so y is compared with where it stopped, not with 0.
    EXPECT_EQ(t().position().y, y);
    EXPECT_EQ(t().position().x, 1.0f);
}

// --- Bad input and lifetime ----------------------------------------------------------------------

TEST_F(TweenTest, BadArgumentsAreLoggedAndNothingBreaks) {
    log::Capture log;
    // Refused outright, with a dead handle, so the NaN does not reach the transform.
    EXPECT_FALSE(tweens::move(t(), {NAN, 0, 0}, 1.0f).alive());
    EXPECT_TRUE(log.contains(log::Level::Error, "not a number"));
    // Unlike the NaN, a negative duration is logged but the tween is kept. With the negative delay
    // below it still lands on 4 in a single frame.
    Tween negative = tweens::moveX(t(), 4, -1.0f);  // runs as an instant tween
    EXPECT_TRUE(log.contains(log::Level::Error, "duration"));
    negative.delay(-2);
    EXPECT_TRUE(log.contains(log::Level::Error, "delay"));
    // An empty getter leaves no way to read a start value, so the tween is not created.
    EXPECT_FALSE(tweens::custom(std::function<float()>{}, [](float) {}, 1.0f, 1.0f).alive());
    frames(1);
    EXPECT_EQ(t().position().x, 4.0f);
}

TEST(TweenLifetime, WithoutAWorldATweenIsAnErrorAndADeadHandle) {
    log::setEcho(false);
    // Made directly rather than through a world, so there is no tween system to run the tween.
    GameObject loose("Loose");
    log::Capture log;
    EXPECT_FALSE(tweens::move(loose.transform(), {1, 1, 1}, 1.0f).alive());
    EXPECT_TRUE(log.contains(log::Level::Error, "no world"));
}

TEST(TweenLifetime, InstalledSystemGoesWithItsWorld) {
    log::setEcho(false);
    {
        World first;
        GameObject* g = first.createObject("G");
        // Ten seconds long, so the tween is still alive when the block ends and its world is
        // destroyed.
        tweens::move(g->transform(), {1, 0, 0}, 10.0f);
        ASSERT_NE(Tweens::find(first), nullptr);
    }
    World second;  // often at the same address as the first
    // Anything that remembered the system by the world's address would find the old, freed one
    // here. find must report none until a tween is asked for.
    EXPECT_EQ(Tweens::find(second), nullptr);
    GameObject* g = second.createObject("G");
    tweens::moveX(g->transform(), 1, 0.02f);
    second.frame(0.02f);
    EXPECT_EQ(g->transform().position().x, 1.0f);
}

TEST(TweenLifetime, SystemOwnedByTheAppMayOutliveOrPrecedeItsWorld) {
    log::setEcho(false);
    auto world = std::make_unique<World>();
    auto tweensSystem = std::make_unique<Tweens>(*world);
    // The system constructed by hand has to be the one that of returns; otherwise the world would
    // have two.
    EXPECT_EQ(&Tweens::of(*world), tweensSystem.get());
    GameObject* g = world->createObject("G");
    // The arguments are the axis index, 0 for x, then the end value 1 and the duration, which is
    // one frame long.
    tweensSystem->moveAxis(g->transform(), 0, 1, 0.02f);
    world->frame(0.02f);
    EXPECT_EQ(g->transform().position().x, 1.0f);
    // The order matters to the test: the world goes first, so the system's destructor runs with a
    // world that no longer exists.
    world.reset();        // the system learns its world is gone ...
    tweensSystem.reset(); // ... and does not reach back into it
}

}  // namespace
