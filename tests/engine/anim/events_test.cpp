// Clip events: once per pass, loops, long steps, one-shot clips, silent layers.
#include <vector>

#include "tests/engine/anim/anim_fixture.h"

namespace silk::animtest {
namespace {

// Steps an AnimationPlayer through small clips and checks which events each update hands back. A
// test plays a controller written as JSON, calls update and reads events() before the next update,
// because the list holds just what the latest step fired; longer runs are gathered into a separate
// vector. The helper here reduces such a list to its integer arguments, and its std::get throws if
// an event carries another kind of argument.
std::vector<int> stepArgs(const AnimationPlayer& p) {
    std::vector<int> out;
    for (const FiredEvent& e : p.events()) {
        EXPECT_EQ(e.operation, "Step");
        out.push_back(std::get<int>(e.arg));
    }
    return out;
}

// Both layers play the same clip, so if the one at weight 0 fired too, the arguments would come
// out doubled.
constexpr const char* kPinger = R"({ "skeleton": "tiny",
  "layers": [ { "name": "base", "states": [ { "name": "ping", "clip": "ping" } ] },
              { "name": "quiet", "weight": 0, "states": [ { "name": "ping", "clip": "ping" } ] } ] })";

TEST_F(AnimTest, LoopingEventsFireOncePerPassWhateverTheStep) {
    struct Case {
        const char* name;
        float dt;
        int frames;
        std::vector<int> expected;
    };
    // Events sit at 0.25 and 0.75 of a 1 s loop. Two steps of 1.6 s therefore fire 1, 2, 1 and
    // then 2, 1, 2, stopping at 3.2 s, just short of the event at 3.25 s.
    const Case cases[] = {
        {"small steps over three loops", 0.05f, 60, {1, 2, 1, 2, 1, 2}},
        {"steps landing exactly on the events", 0.25f, 8, {1, 2, 1, 2}},
        {"one step jumping three loops", 3.0f, 1, {1, 2, 1, 2, 1, 2}},
        {"steps longer than a loop", 1.6f, 2, {1, 2, 1, 2, 1, 2}},  // 3.2 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty library and running SetUp again by hand gives each case the same
        // start a separate test would have.
        lib = AnimationLibrary();
        SetUp();
        auto p = play(kPinger);
        ASSERT_TRUE(p);
        std::vector<int> all;
        for (int i = 0; i < c.frames; ++i) {
            p->update(c.dt);
            for (int a : stepArgs(*p)) all.push_back(a);
        }
        EXPECT_EQ(all, c.expected) << "the silent layer (weight 0) adds nothing";
    }
}

TEST_F(AnimTest, OneShotEventsFireOnceIncludingTheFirstAndLastInstant) {
    auto p = play(R"({ "skeleton": "tiny", "parameters": { "again": "trigger" },
      "layers": [ { "name": "base", "states": [ { "name": "once", "clip": "once" } ],
        "transitions": [ { "from": "any", "to": "once", "when": ["again"], "duration": 0, "restart": true } ] } ] })");
    ASSERT_TRUE(p);
    std::vector<std::string> seen;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            p->update(0.1f);
            for (const FiredEvent& e : p->events()) seen.push_back(e.operation);
        }
    };
    run(20);
    EXPECT_EQ(seen, (std::vector<std::string>{"Begin", "End"}));
    // Twenty steps run past the end of the clip, so an empty last step shows that holding the
    // final pose does not fire End again.
    ASSERT_EQ(p->events().size(), 0u);
    seen.clear();
    p->setTrigger("again");
    run(1);
    ASSERT_EQ(seen, std::vector<std::string>{"Begin"}) << "re-entering the state starts a new pass";
}

TEST_F(AnimTest, EventArgumentsKeepTheirKind) {
    // The JSON form of "arg" picks the variant's type: absent gives monostate, 3 an int, 0.5 a
    // float, and quoted text a string.
    ASSERT_TRUE(lib.addClip("args", R"({ "skeleton": "tiny", "length": 1, "events": [
        { "time": 0.1, "operation": "None" }, { "time": 0.2, "operation": "Int", "arg": 3 },
        { "time": 0.3, "operation": "Float", "arg": 0.5 }, { "time": 0.4, "operation": "Text", "arg": "left" } ] })",
                            "args.json"));
    auto p = play(R"({ "skeleton": "tiny", "layers": [ { "name": "base", "states": [ { "name": "s", "clip": "args" } ] } ] })");
    ASSERT_TRUE(p);
    p->update(1.0f);
    const auto& e = p->events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(e[0].arg));
    EXPECT_EQ(std::get<int>(e[1].arg), 3);
    EXPECT_FLOAT_EQ(std::get<float>(e[2].arg), 0.5f);
    EXPECT_EQ(std::get<std::string>(e[3].arg), "left");
    EXPECT_EQ(e[3].state, "s");
    EXPECT_EQ(e[3].clip, "args");
}

TEST_F(AnimTest, FadingOutStateStillFiresItsEvents) {
    // Ping is at 0.1 when the 0.5 s fade begins, so it can get no further than 0.6 and must fire
    // its event at 0.25 but not the one at 0.75.
    auto p = play(R"({ "skeleton": "tiny", "parameters": { "stop": "trigger" },
      "layers": [ { "name": "base", "states": [ { "name": "ping", "clip": "ping" }, { "name": "rest", "clip": "flat" } ],
        "transitions": [ { "from": "ping", "to": "rest", "when": ["stop"], "duration": 0.5 } ] } ] })");
    ASSERT_TRUE(p);
    p->update(0.1f);
    p->setTrigger("stop");
    p->update(0.2f);  // ping 0.1 -> 0.3 while fading out
    EXPECT_EQ(stepArgs(*p), std::vector<int>{1});
    p->update(0.5f);  // fade over: ping stops before reaching 0.75
    p->update(1.0f);
    EXPECT_TRUE(p->events().empty());
}

}  // namespace
}  // namespace silk::animtest
