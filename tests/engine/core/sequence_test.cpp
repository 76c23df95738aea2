// Timed sequences and delayed calls: when they run, what stops them, what does not.
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace silk;

namespace {

// Steps a world by hand to check when sequences and delayed calls advance and what ends them. Each
// test makes a Fixture, whose object carries a Runner, starts a sequence or a call by name on it,
// then advances frames of 0.1 s and reads the result. The sequences append a word to steps at
// their stages, so that list shows both order and timing, while delayed calls raise pings through
// the described operation. A sequence runs to its first wait inside startSequence; after that it
// moves on only as frames are stepped.
class Runner : public Component {
public:
    std::vector<std::string> steps;
    int pings = 0;
    int* heard = nullptr;  // counts the pings where a test can still read them once the runner is gone
    bool flag = false;

    static void describe(Describe<Runner>& d) { d.op("Ping", &Runner::Ping); }
    void Ping() {
        ++pings;
        if (heard) ++*heard;
    }

    Sequence Waits() {
        steps.push_back("start");
        co_await Seconds(0.5f);
        steps.push_back("half");
        co_await NextFrame();
        steps.push_back("next");
        co_await Until([this] { return flag; });
        steps.push_back("flag");
    }
    Sequence Inner() {
        steps.push_back("inner-start");
        co_await Seconds(0.1f);
        steps.push_back("inner-end");
    }
    Sequence Outer() {
        steps.push_back("outer-start");
        co_await Inner();
        steps.push_back("outer-end");
    }
    // Throws after a wait, so the exception comes up while the world steps a frame and not inside
    // the caller's startSequence.
    Sequence Throws() {
        steps.push_back("before");
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Sequence Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame();
        }
    }
    Sequence StopsItself() {
        steps.push_back("a");
        // Must be the name the test starts this sequence under, or the stop would find nothing and
        // "never" would be reached.
        stopSequence("self");
        steps.push_back("b");  // runs on to its next wait, then ends
        co_await NextFrame();
        steps.push_back("never");
    }
};
SILK_COMPONENT(Runner);

// The world owns the object and its Runner; runner is a plain pointer, which must not be followed
// once a test has destroyed that object and stepped on.
struct Fixture {
    World world;
    Runner* runner;
    Fixture() {
        world.createScene("S");
        runner = world.createObject("R")->addComponent<Runner>();
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

using Steps = std::vector<std::string>;

TEST(Sequence, RunsToFirstWaitAtOnceThenWaitsGameTime) {
    Fixture f;
    f.runner->startSequence(f.runner->Waits(), "waits");
    EXPECT_EQ(f.runner->steps, Steps{"start"});
    f.frames(4);  // 0.4 s
    EXPECT_EQ(f.runner->steps, Steps{"start"});
    f.frames(1);  // 0.5 s
    EXPECT_EQ(f.runner->steps, (Steps{"start", "half"}));
    f.frames(1);
    EXPECT_EQ(f.runner->steps, (Steps{"start", "half", "next"}));
    // flag is still false, so the Until wait holds through these three frames and the list stays
    // at three words.
    f.frames(3);
    EXPECT_EQ(f.runner->steps.size(), 3u);
    f.runner->flag = true;
    f.frames(1);
    EXPECT_EQ(f.runner->steps.back(), "flag");
    EXPECT_EQ(f.world.runningSequenceCount(), 0u);
}

TEST(Sequence, TimeScaleZeroHoldsGameTimeWaits) {
    Fixture f;
    f.runner->startSequence(f.runner->Waits(), "waits");
    f.world.clock().timeScale = 0;
    // 20 frames of 0.1 s are 2 s of unscaled time, four times the 0.5 s wait, yet none of it
    // counts at scale 0.
    f.frames(20);
    EXPECT_EQ(f.runner->steps, Steps{"start"});
}

TEST(Sequence, NestedSequenceRunsAsOneStep) {
    Fixture f;
    f.runner->startSequence(f.runner->Outer(), "outer");
    EXPECT_EQ(f.runner->steps, (Steps{"outer-start", "inner-start"}));
    // One frame of 0.1 s ends the inner wait, and the outer sequence goes on in that same frame:
    // returning from a nested sequence costs no extra frame.
    f.frames(1);
    EXPECT_EQ(f.runner->steps, (Steps{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

struct StopCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(Fixture&)> act;
    bool keepsRunning;
};

class SequenceStop : public ::testing::TestWithParam<StopCase> {};

// Forever has no end of its own, so a count of 0 can come only from the act. The check asks the
// world and not the runner, because one of the acts destroys the runner's object.
TEST_P(SequenceStop, Rule) {
    Fixture f;
    f.runner->startSequence(f.runner->Forever(), "loop");
    f.frames(1);
    GetParam().act(f);
    f.frames(3);
    EXPECT_EQ(f.world.runningSequenceCount(), GetParam().keepsRunning ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SequenceStop,
    ::testing::Values(StopCase{"disabling_component_keeps_it", [](Fixture& f) { f.runner->setEnabled(false); }, true},
                      StopCase{"deactivating_object_ends_it", [](Fixture& f) { f.runner->gameObject().setActive(false); }, false},
                      StopCase{"deactivating_parent_ends_it",
                               [](Fixture& f) {
                                   // Only the new parent is switched off; the runner's own object
                                   // is not touched, so this shows that activity in the hierarchy
                                   // decides.
                                   GameObject* p = f.world.createObject("P");
                                   f.runner->transform().setParent(&p->transform());
                                   p->setActive(false);
                               },
                               false},
                      StopCase{"destroying_object_ends_it", [](Fixture& f) { f.world.destroy(&f.runner->gameObject()); }, false},
                      StopCase{"stop_by_name", [](Fixture& f) { f.runner->stopSequence("loop"); }, false},
                      StopCase{"stop_other_name_keeps_it", [](Fixture& f) { f.runner->stopSequence("other"); }, true},
                      StopCase{"stop_all", [](Fixture& f) { f.runner->stopAllSequences(); }, false}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

TEST(Sequence, ExceptionEndsOnlyThatSequenceAndIsLogged) {
    Fixture f;
    log::Capture capture;
    f.runner->startSequence(f.runner->Throws(), "bad");
    f.runner->startSequence(f.runner->Forever(), "good");
    f.frames(3);
    EXPECT_TRUE(capture.contains(log::Level::Error, "boom"));
    EXPECT_TRUE(capture.contains("bad"));
    EXPECT_TRUE(f.runner->isSequenceRunning("good"));
    EXPECT_FALSE(f.runner->isSequenceRunning("bad"));
}

TEST(Sequence, StoppingItselfEndsAtNextWait) {
    Fixture f;
    f.runner->startSequence(f.runner->StopsItself(), "self");
    f.frames(2);
    EXPECT_EQ(f.runner->steps, (Steps{"a", "b"}));
}

TEST(DelayedCall, FiresOnceAfterDelayAndCancels) {
    Fixture f;
    f.runner->invokeLater("Ping", 0.25f);
    // Two frames reach 0.2 s, short of 0.25; the third reaches 0.3 and fires the call.
    f.frames(2);
    EXPECT_EQ(f.runner->pings, 0);
    f.frames(1);
    EXPECT_EQ(f.runner->pings, 1);
    f.frames(5);
    EXPECT_EQ(f.runner->pings, 1);

    // The third argument makes the call repeat: first after 0.1 s, then each 0.1 s, so three
    // frames add 3 to the 1 already counted.
    f.runner->invokeLater("Ping", 0.1f, 0.1f);
    f.frames(3);
    EXPECT_EQ(f.runner->pings, 4);
    EXPECT_TRUE(f.runner->isInvoking("Ping"));
    f.runner->cancelInvoke("Ping");
    f.frames(3);
    EXPECT_EQ(f.runner->pings, 4);
}

TEST(DelayedCall, UnknownOperationIsAnError) {
    Fixture f;
    log::Capture capture;
    // The name is looked up when the call is asked for, so the error is there before any frame is
    // stepped.
    f.runner->invokeLater("Pong", 0.1f);
    EXPECT_TRUE(capture.contains(log::Level::Error, "Pong"));
    EXPECT_FALSE(f.runner->isInvoking("Pong"));
}

TEST(DelayedCall, DiesWithItsObject) {
    Fixture f;
    Runner* living = f.world.createObject("Living")->addComponent<Runner>();
    int heardFromTheDead = 0, heardFromTheLiving = 0;
    f.runner->heard = &heardFromTheDead;
    living->heard = &heardFromTheLiving;
    f.runner->invokeLater("Ping", 0.2f);
    living->invokeLater("Ping", 0.2f);
    f.world.destroy(&f.runner->gameObject());
    f.frames(5);  // well past the delay
    EXPECT_EQ(heardFromTheDead, 0) << "the call went with its object";
    EXPECT_EQ(heardFromTheLiving, 1) << "the same call on an object that lives on ran";
}

}  // namespace
