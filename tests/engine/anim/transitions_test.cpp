// The state machine: which transition fires when, and what it does to triggers.
#include <functional>
#include <vector>

#include "tests/engine/anim/anim_fixture.h"

namespace silk::animtest {
namespace {

// One controller exercising every kind of condition. "a" plays a 2-second clip once and leaves at its
// end; "spin" loops a 1-second clip and may leave only at the half of a loop.
constexpr const char* kMachine = R"({
  "skeleton": "tiny",
  "parameters": { "go": "trigger", "die": "trigger", "on": "flag", "mode": "integer",
                  "speed": { "type": "number", "default": 1 }, "spinning": "flag" },
  "layers": [ { "name": "base", "default": "idle",
    "states": [ { "name": "idle", "clip": "flat" }, { "name": "a", "clip": "raise" }, { "name": "b", "clip": "tilt" },
                { "name": "c", "clip": "flat" }, { "name": "fast", "clip": "wave" }, { "name": "dead", "clip": "flat" },
                { "name": "spin", "clip": "wave" }, { "name": "laps", "clip": "wave" } ],
    "transitions": [
      { "from": "idle", "to": "a", "when": ["go"], "duration": 0 },
      { "from": "idle", "to": "b", "when": ["on"], "duration": 0 },
      { "from": "b", "to": "idle", "when": ["!on"], "duration": 0 },
      { "from": "idle", "to": "c", "when": ["mode == 2"], "duration": 0 },
      { "from": "c", "to": "idle", "when": ["mode != 2"], "duration": 0 },
      { "from": "idle", "to": "fast", "when": ["speed > 1.5"], "duration": 0 },
      { "from": "fast", "to": "idle", "when": ["speed < 0.5"], "duration": 0 },
      { "from": "a", "to": "idle", "exitTime": 1, "duration": 0 },
      { "from": "idle", "to": "spin", "when": ["spinning"], "duration": 0 },
      { "from": "spin", "to": "idle", "when": ["!spinning"], "exitTime": 0.5, "duration": 0 },
      { "from": "idle", "to": "laps", "when": ["mode == 5"], "duration": 0 },
      { "from": "laps", "to": "idle", "exitTime": 2.5, "duration": 0 },
      { "from": "any", "to": "dead", "when": ["die"], "duration": 0 }
    ] } ]
})";

// One row of a scenario: act changes the parameters, update(dt) runs, then the state name and the
// optional check are compared. Conditions are tested at the start of an update and time advances
// afterwards, so a state entered in a step has already played that step's dt, and an exit time
// crossed in a step takes effect only in the next one.
struct Step {
    std::function<void(AnimationPlayer&)> act;  // before the update
    float dt;
    const char* state;  // expected after the update
    // Left null when the state name alone is enough. The loop tests it before the call, because
    // calling an empty std::function throws.
    std::function<bool(const AnimationPlayer&)> check = nullptr;
};

// The steps of one case share a single player, so parameters, pending triggers and playback time
// carry over from each step to the next.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// A step that only lets time pass still needs a callable act, since the loop calls it without a
// check.
auto none = [](AnimationPlayer&) {};
// These helpers capture the name as a bare pointer, so pass string literals, which outlive the
// stored steps.
auto trig = [](const char* t) { return [t](AnimationPlayer& p) { p.setTrigger(t); }; };
auto flag = [](const char* f, bool v) { return [f, v](AnimationPlayer& p) { p.setFlag(f, v); }; };
auto integer = [](int v) { return [v](AnimationPlayer& p) { p.setInteger("mode", v); }; };
auto number = [](float v) { return [v](AnimationPlayer& p) { p.setNumber("speed", v); }; };
// With v true the trigger must still be set after the update; with v false a transition must have
// consumed it.
auto pending = [](const char* t, bool v) {
    return [t, v](const AnimationPlayer& p) { return p.parameters().trigger(t) == v; };
};

// An update takes one transition here: in the second case, clearing "on" leads from b to idle with
// "go" still pending, and the next update reaches a. The number comparisons are strict, so speed
// 1.5 does not enter fast, and speed 1 does not leave it. In the one-shot case a has played 1.0,
// 1.9 and then 2.1 of its 2 seconds, and the update after that leaves.
TEST_F(AnimTest, TransitionTable) {
    const std::vector<Case> cases = {
        {"trigger fires and is consumed", {{trig("go"), 0.1f, "a", pending("go", false)}}},
        {"trigger waits, unconsumed, while no transition can take it",
         {{flag("on", true), 0.1f, "b"},
          {trig("go"), 0.1f, "b", pending("go", true)},
          {flag("on", false), 0.1f, "idle", pending("go", true)},
          {none, 0.1f, "a", pending("go", false)}}},
        {"flag true then false", {{flag("on", true), 0.1f, "b"}, {none, 0.1f, "b"}, {flag("on", false), 0.1f, "idle"}}},
        {"integer equals and not-equals",
         {{integer(1), 0.1f, "idle"}, {integer(2), 0.1f, "c"}, {integer(2), 0.1f, "c"}, {integer(3), 0.1f, "idle"}}},
        {"number greater and less, with the gap between them",
         {{number(1.5f), 0.1f, "idle"}, {number(2), 0.1f, "fast"}, {number(1), 0.1f, "fast"}, {number(0.4f), 0.1f, "idle"}}},
        {"exit time waits for the end of a one-shot clip",
         {{trig("go"), 1.0f, "a"}, {none, 0.9f, "a"}, {none, 0.2f, "a"}, {none, 0.1f, "idle"}}},
        {"any state interrupts every state, and does not re-enter itself",
         {{flag("on", true), 0.1f, "b"}, {trig("die"), 0.1f, "dead", pending("die", false)},
          {trig("die"), 0.1f, "dead", pending("die", true)}}},
        {"exit time below 1 on a loop is checked at that point of each loop",
         {{flag("spinning", true), 0.1f, "spin"},
          {flag("spinning", false), 0.6f, "spin"},  // crosses 0.5 during this step; checked on the next update
          {none, 0.1f, "idle"}}},
        {"a loop point passed while the condition was false is waited for again",
         {{flag("spinning", true), 0.1f, "spin"},
          {none, 0.6f, "spin"},                     // 0.1 -> 0.7 crosses 0.5 ...
          {none, 0.2f, "spin"},                     // ... checked now, still spinning; 0.7 -> 0.9
          {flag("spinning", false), 0.2f, "spin"},  // nothing crossed in 0.7 -> 0.9; 0.9 -> 1.1
          {none, 0.3f, "spin"},                     // 1.1 -> 1.4
          {none, 0.2f, "spin"},                     // 1.4 -> 1.6 crosses 1.5
          {none, 0.1f, "idle"}}},
        {"exit time past 1 on a loop waits that many loops",
         {{integer(5), 0.1f, "laps"},
          {integer(0), 2.0f, "laps"},
          {none, 0.6f, "laps"},  // 2.1 -> 2.7 loops
          {none, 0.1f, "idle"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once for the whole test, not once per case, so the library is
        // replaced and SetUp is called again by hand.
        lib = AnimationLibrary();
        SetUp();
        auto p = play(kMachine);
        ASSERT_TRUE(p);
        // Nothing has been set yet, so the machine must stay in idle; the default speed of 1 is
        // below the 1.5 that leads to fast.
        p->update(0.1f);
        ASSERT_EQ(p->stateName(0), "idle");
        int index = 0;
        for (const Step& s : c.steps) {
            // The step's index goes into the failure message, since all the steps are checked by
            // the same lines.
            SCOPED_TRACE(index++);
            s.act(*p);
            p->update(s.dt);
            EXPECT_EQ(p->stateName(0), s.state);
            if (s.check) {
                EXPECT_TRUE(s.check(*p));
            }
        }
    }
}

TEST_F(AnimTest, AnyStateWithRestartReplaysAndCrossFadeBlendsThePose) {
    auto p = play(R"({ "skeleton": "tiny", "parameters": { "hit": "trigger", "back": "trigger" },
      "layers": [ { "name": "base", "states": [ { "name": "idle", "clip": "flat" }, { "name": "hit", "clip": "raise" } ],
        "transitions": [ { "from": "any", "to": "hit", "when": ["hit"], "duration": 0, "restart": true },
                         { "from": "hit", "to": "idle", "when": ["back"], "duration": 1 } ] } ] })");
    ASSERT_TRUE(p);
    p->setTrigger("hit");
    p->update(0.5f);
    p->update(0.5f);
    EXPECT_NEAR(p->normalizedTime(0), 0.5f, 1e-5f);
    p->setTrigger("hit");  // restarts the state it is already in
    // 0.25 s of the 2-second clip gives 0.125; without the restart the time would read 1.25 / 2 =
    // 0.625.
    p->update(0.25f);
    EXPECT_EQ(p->stateName(0), "hit");
    EXPECT_NEAR(p->normalizedTime(0), 0.125f, 1e-5f);

    // Half way through a 1-second fade from raise to rest: the source played on to 0.75 s (0.375 up) and
    // counts one half.
    p->setTrigger("back");
    p->update(0.5f);
    EXPECT_TRUE(p->inTransition(0));
    // The destination's name is reported as soon as the fade begins, not when it ends.
    EXPECT_EQ(p->stateName(0), "idle");
    EXPECT_NEAR(p->pose()[1].position.y - 1.0f, 0.375f * 0.5f, 1e-4f);
    // 0.5 + 0.6 = 1.1 s is past the 1-second fade, so raise no longer counts and the body is back
    // at its rest height of 1.
    p->update(0.6f);
    EXPECT_FALSE(p->inTransition(0));
    EXPECT_NEAR(p->pose()[1].position.y, 1.0f, 1e-5f);
}

TEST_F(AnimTest, StateTransitionsWaitForTheFadeButAnyStateInterruptsIt) {
    auto p = play(R"({ "skeleton": "tiny", "parameters": { "go": "trigger", "stop": "trigger", "die": "trigger" },
      "layers": [ { "name": "base", "states": [ { "name": "idle", "clip": "flat" }, { "name": "up", "clip": "raise" },
                                              { "name": "down", "clip": "flat" }, { "name": "dead", "clip": "tilt" } ],
        "transitions": [ { "from": "idle", "to": "up", "when": ["go"], "duration": 1 },
                         { "from": "up", "to": "down", "when": ["stop"], "duration": 0 },
                         { "from": "any", "to": "dead", "when": ["die"], "duration": 0.5 } ] } ] })");
    ASSERT_TRUE(p);
    p->setTrigger("go");
    p->update(0.2f);
    // Set 0.2 s into the 1-second fade. The transition to down has no duration, so it would show
    // in the next update if the fade did not hold it back.
    p->setTrigger("stop");
    p->update(0.2f);
    EXPECT_EQ(p->stateName(0), "up") << "the state's own transition waits for the fade into it";
    p->setTrigger("die");
    // Half of the 0.5-second fade into dead, so the pose must lie well between its two ends.
    p->update(0.25f);
    EXPECT_EQ(p->stateName(0), "dead");
    EXPECT_TRUE(p->inTransition(0));
    // Fading from the interrupted blend (body partly raised) to the tilted body: neither end alone.
    float angle = turned(*p, 1);
    EXPECT_GT(angle, 30.0f);
    EXPECT_LT(angle, 60.0f);
    // Still above the rest height of 1, so the new fade started from the partly raised blend and
    // not from the flat pose.
    EXPECT_GT(p->pose()[1].position.y, 1.0f);
}

// The parameter multiplies the state's own speed: 0.5 * 2 = 1, so 0.5 s of the 2-second clip gives
// 0.25. At rate 4 the product is 2, and the next 0.5 s adds another 0.5.
TEST_F(AnimTest, SpeedParameterScalesPlayback) {
    auto p = play(R"({ "skeleton": "tiny", "parameters": { "rate": { "type": "number", "default": 2 } },
      "layers": [ { "name": "base", "states": [ { "name": "up", "clip": "raise", "speed": 0.5, "speedParameter": "rate" } ] } ] })");
    ASSERT_TRUE(p);
    p->update(0.5f);
    EXPECT_NEAR(p->normalizedTime(0), 0.25f, 1e-5f);
    p->setNumber("rate", 4);
    p->update(0.5f);
    EXPECT_NEAR(p->normalizedTime(0), 0.75f, 1e-5f);
    log::Capture capture;
    p->setNumber("rate", -1);
    // A negative rate holds the clip where it is instead of playing it backwards. Two updates run
    // so that the count below proves the message is logged once, not per update.
    p->update(0.5f);
    p->update(0.5f);
    EXPECT_NEAR(p->normalizedTime(0), 0.75f, 1e-5f);
    EXPECT_EQ(capture.count("negative speed"), 1);
}

}  // namespace
}  // namespace silk::animtest
