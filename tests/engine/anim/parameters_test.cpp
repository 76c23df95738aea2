// Parameters by name: defaults, kinds, triggers, and warnings that do not flood the log.
#include "tests/engine/anim/anim_fixture.h"

namespace silk::animtest {
namespace {

// Checks the player's named parameters: the defaults they start with, how triggers are set and
// cleared, and what happens when a name or kind is wrong. Both tests play this one controller,
// whose single state has no clip, so nothing but the setters changes a value.
constexpr const char* kParams = R"({ "skeleton": "tiny",
  "parameters": { "a": "trigger", "b": "trigger", "on": { "type": "flag", "default": true },
                  "rate": { "type": "number", "default": 1.5 }, "count": { "type": "integer", "default": 3 } },
  "layers": [ { "name": "base", "states": [ { "name": "idle" } ] } ] })";

TEST_F(AnimTest, ParametersStartAtTheirDefaultsAndTriggersReset) {
    auto p = play(kParams);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->parameters().flag("on"));
    EXPECT_FLOAT_EQ(p->parameters().number("rate"), 1.5f);
    EXPECT_EQ(p->parameters().integer("count"), 3);
    p->setTrigger("a");
    p->setTrigger("b");
    p->resetTrigger("a");
    // Resetting one trigger must leave the other set, which the next line checks.
    EXPECT_FALSE(p->parameters().trigger("a"));
    EXPECT_TRUE(p->parameters().trigger("b"));
    p->setTrigger("a");
    p->resetAllTriggers();
    EXPECT_FALSE(p->parameters().trigger("a") || p->parameters().trigger("b"));
    EXPECT_TRUE(p->parameters().flag("on")) << "clearing triggers leaves flags alone";

    int triggers = 0;
    // The comparison adds 0 or 1, so "a" and "b" count and the flag, number and integer do not.
    for (const ParamInfo& info : p->parameters().infos()) triggers += info.kind == ParamKind::Trigger;
    EXPECT_EQ(triggers, 2) << "the game enumerates the triggers to clear them one by one";
}

TEST_F(AnimTest, UnknownOrMistypedParameterWarnsOncePerName) {
    auto p = play(kParams);
    ASSERT_TRUE(p);
    log::Capture capture;
    // Repeats the same three mistakes for 30 frames with an update in each, so the record of names
    // already warned about has to outlast a frame.
    for (int frame = 0; frame < 30; ++frame) {
        p->setTrigger("jmup");         // typo
        p->setNumber("on", 2.0f);      // a flag set as a number
        p->setFlag("count", true);     // an integer set as a flag
        p->update(1.0f / 30);
    }
    EXPECT_EQ(capture.count("unknown parameter 'jmup'"), 1);
    EXPECT_EQ(capture.count("parameter 'on': it is a flag, not a number"), 1);
    EXPECT_EQ(capture.count("parameter 'count': it is an integer, not a flag"), 1);
    EXPECT_TRUE(capture.contains(log::Level::Warning, "Test/Model")) << "the animator is named";
    EXPECT_TRUE(p->parameters().flag("on")) << "a mistyped set changes nothing";
    // A flag converted to an integer would have left 1 here instead of the default 3.
    EXPECT_EQ(p->parameters().integer("count"), 3);
    EXPECT_FALSE(p->parameters().trigger("jmup"));
}

}  // namespace
}  // namespace silk::animtest
