// Root motion: the root bone's movement handed back instead of posed.
#include "tests/engine/anim/anim_fixture.h"
#include "tests/support/expect_near.h"

namespace silk::animtest {
namespace {

constexpr const char* kWalker = R"({ "skeleton": "tiny", "parameters": { "turn": "trigger" },
  "layers": [ { "name": "base", "states": [ { "name": "walk", "clip": "walk" }, { "name": "turn", "clip": "turn" } ],
    "transitions": [ { "from": "walk", "to": "turn", "when": ["turn"], "duration": 0 } ] } ] })";

using silk::test::expectNear;

TEST_F(AnimTest, RootMotionOnMovesTheObjectNotTheBone) {
    auto p = play(kWalker);
    ASSERT_TRUE(p);
    p->setRootMotion(true);
    struct Step {
        float dt;
        float forward;
    };
    // 2 units per second; the loop wraps at 1 s and the step across the wrap still counts in full.
    for (Step s : {Step{0.25f, 0.5f}, Step{0.65f, 1.3f}, Step{0.2f, 0.4f}, Step{2.5f, 5.0f}}) {
        SCOPED_TRACE(s.dt);
        p->update(s.dt);
        expectNear(p->rootMotionDelta().position, {0, 0, s.forward});
        expectNear(p->pose()[0].position, {0, 0, 0});
    }
}

TEST_F(AnimTest, RootMotionOffPosesTheRootAndHandsBackNothing) {
    auto p = play(kWalker);
    ASSERT_TRUE(p);
    p->update(0.25f);
    expectNear(p->rootMotionDelta().position, {0, 0, 0});
    expectNear(p->pose()[0].position, {0, 0, 0.5f});
}

TEST_F(AnimTest, TurningRootMotionIntegratesToTheClipsPath) {
    // Applied step by step the way the component will (move in the object's frame, then turn), ten small
    // deltas must land where the whole clip ends: one unit along the start's forward, turned 90 degrees.
    auto p = play(kWalker);
    ASSERT_TRUE(p);
    p->setRootMotion(true);
    p->setTrigger("turn");
    p->update(0);
    ASSERT_EQ(p->stateName(0), "turn");
    Vector3 position;
    Quaternion rotation = Quaternion::euler(0, 30, 0);  // the object starts turned; the path turns with it
    for (int i = 0; i < 12; ++i) {
        p->update(0.1f);
        position += rotation * p->rootMotionDelta().position;
        rotation = (rotation * p->rootMotionDelta().rotation).normalized();
    }
    expectNear(position, Quaternion::euler(0, 30, 0) * Vector3{0, 0, 1});
    EXPECT_NEAR(Quaternion::angle(rotation, Quaternion::euler(0, 120, 0)), 0.0f, 0.05f);
    p->update(0.1f);  // a finished one-shot clip moves no more
    expectNear(p->rootMotionDelta().position, {0, 0, 0});
}

}  // namespace
}  // namespace silk::animtest

namespace silk::animtest {
namespace {

TEST_F(AnimTest, MotionScaleFitsPositionKeysAndRootMotionToTheFigure) {
    ASSERT_TRUE(lib.addRig("tiny_big", R"({ "skeleton": "tiny", "motionScale": 2,
        "bones": [ { "name": "root" }, { "name": "body", "parent": "root", "position": [0, 2, 0] },
                   { "name": "arm", "parent": "body", "position": [1, 0, 0] } ] })", "tiny_big.json"));
    ASSERT_TRUE(lib.addController("c", R"({ "skeleton": "tiny", "layers": [
        { "name": "base", "states": [ { "name": "walk", "clip": "walk" } ] },
        { "name": "lift", "states": [ { "name": "raise", "clip": "raise" } ] } ] })", "c.json"));
    AnimationPlayer p(lib.rig("tiny_big"), lib.controller("c"));
    p.setRootMotion(true);
    p.update(0.5f);
    EXPECT_NEAR(p.rootMotionDelta().position.z, 2.0f, 1e-4f);      // 1 unit of the clip, doubled
    EXPECT_NEAR(p.pose()[1].position.y, 2.0f + 0.5f, 1e-4f);       // raise at 0.5 s: 0.25, doubled
}

}  // namespace
}  // namespace silk::animtest
