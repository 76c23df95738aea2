// Layer weights, masks and additive layers, and override controllers swapping clips.
#include "tests/engine/anim/anim_fixture.h"

namespace silk::animtest {
namespace {

constexpr int kBody = 1, kArm = 2;

// Base holds everything at rest; "top" tilts the body (override); "arms" only moves the arm; "sway" adds
// the wave to whatever is below.
constexpr const char* kLayers = R"({
  "skeleton": "tiny",
  "layers": [
    { "name": "base", "states": [ { "name": "rest", "clip": "flat" } ] },
    { "name": "top", "weight": 0, "states": [ { "name": "tilt", "clip": "tilt" } ] },
    { "name": "arms", "weight": 0, "mask": ["arm"], "states": [ { "name": "all", "clip": "tilt" } ] },
    { "name": "sway", "weight": 0, "blend": "additive", "states": [ { "name": "wave", "clip": "wave" } ] }
  ]
})";

TEST_F(AnimTest, LayerWeightBlendsOverTheLayersBelow) {
    auto p = play(kLayers);
    ASSERT_TRUE(p);
    int top = p->layerIndex("top");
    ASSERT_EQ(top, 1);
    for (auto [weight, angle] : {std::pair{0.0f, 0.0f}, {1.0f, 90.0f}, {0.5f, 45.0f}}) {
        SCOPED_TRACE(weight);
        p->setLayerWeight(top, weight);
        p->update(0.1f);
        EXPECT_NEAR(turned(*p, kBody), angle, 0.01f);
        EXPECT_NEAR(turned(*p, kArm), 0.0f, 0.01f) << "the top layer's clip does not move the arm";
    }
}

TEST_F(AnimTest, MaskLimitsALayerToItsBones) {
    auto p = play(kLayers);
    ASSERT_TRUE(p);
    p->setLayerWeight(p->layerIndex("arms"), 1);
    p->update(0.1f);
    EXPECT_NEAR(turned(*p, kBody), 0.0f, 0.01f) << "body is outside the mask";
    // The clip does not animate the arm either, so the arm keeps the base pose.
    EXPECT_NEAR(turned(*p, kArm), 0.0f, 0.01f);
}

TEST_F(AnimTest, AdditiveLayerAddsItsMotionToThePoseBelow) {
    auto p = play(kLayers);
    ASSERT_TRUE(p);
    p->setLayerWeight(p->layerIndex("top"), 1);
    p->setLayerWeight(p->layerIndex("sway"), 0.5f);
    p->update(0.5f);  // wave at 0.5 s: arm 45 degrees past its first frame
    EXPECT_NEAR(turned(*p, kBody), 90.0f, 0.01f) << "the additive clip leaves the body alone";
    EXPECT_NEAR(turned(*p, kArm), 22.5f, 0.01f);
    p->setLayerWeight(p->layerIndex("sway"), 1);
    p->update(0.0f);
    EXPECT_NEAR(turned(*p, kArm), 45.0f, 0.01f);
}

TEST_F(AnimTest, LayerWeightOutOfRangeIsClampedAndUnknownLayerWarnsOnce) {
    auto p = play(kLayers);
    ASSERT_TRUE(p);
    p->setLayerWeight(1, 3.0f);
    EXPECT_EQ(p->layerWeight(1), 1.0f);
    log::Capture capture;
    for (int i = 0; i < 5; ++i) p->setLayerWeight(9, 1);
    EXPECT_EQ(capture.count("no layer 9"), 1);
}

constexpr const char* kJumper = R"({
  "skeleton": "tiny", "parameters": { "go": "trigger" },
  "layers": [ { "name": "base", "states": [ { "name": "idle", "clip": "flat" }, { "name": "jump", "clip": "raise" } ],
    "transitions": [ { "from": "idle", "to": "jump", "when": ["go"], "duration": 0 } ] } ]
})";

TEST_F(AnimTest, OverrideSwapsTheClipOfTheRunningState) {
    auto p = play(kJumper);
    ASSERT_TRUE(p);
    p->setTrigger("go");
    p->update(1.0f);  // half of raise: 0.5 up
    ASSERT_EQ(p->stateName(0), "jump");
    EXPECT_NEAR(p->pose()[kBody].position.y, 1.5f, 1e-5f);

    // As the game does it: wrap the controller playing now, give it to the player, then swap the clip.
    auto overrides = std::make_shared<OverrideController>(p->controller());
    p->setOverrides(overrides);
    EXPECT_EQ(p->stateName(0), "jump") << "same controller underneath: the state carries on";
    ASSERT_TRUE(overrides->set("raise", lib.clip("tilt")));
    p->update(0.1f);
    EXPECT_EQ(p->stateName(0), "jump");
    EXPECT_EQ(p->currentClip(0)->name, "tilt");
    EXPECT_NEAR(p->pose()[kBody].position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(turned(*p, kBody), 90.0f, 0.01f);
    // Half way when swapped, then a tenth of the 1-second clip.
    EXPECT_NEAR(p->normalizedTime(0), 0.6f, 1e-4f) << "normalised time carries over to the new clip";

    // Restoring the original puts raise back where it would be.
    overrides->set("raise", nullptr);
    p->update(0.0f);
    EXPECT_NEAR(p->pose()[kBody].position.y, 1.0f + 0.6f, 1e-4f);
}

TEST_F(AnimTest, OverrideKeepsParametersOfTheSameControllerAndRejectsUnknownClips) {
    auto p = play(kJumper);
    ASSERT_TRUE(p);
    p->setTrigger("go");
    auto overrides = std::make_shared<OverrideController>(p->controller());
    p->setOverrides(overrides);
    EXPECT_TRUE(p->parameters().trigger("go"));

    log::Capture capture;
    EXPECT_FALSE(overrides->set("wave", lib.clip("tilt"))) << "the controller plays no wave";
    EXPECT_TRUE(capture.contains(log::Level::Warning, "plays no clip 'wave'"));

    // An override of another controller switches to that controller afresh.
    ASSERT_TRUE(lib.addController("other", R"({ "skeleton": "tiny", "parameters": { "x": "flag" },
        "layers": [ { "name": "base", "states": [ { "name": "only", "clip": "flat" } ] } ] })", "other.json"));
    p->setOverrides(std::make_shared<OverrideController>(lib.controller("other")));
    EXPECT_EQ(p->controller()->name, "other");
    EXPECT_EQ(p->stateName(0), "only");
    EXPECT_EQ(p->parameters().index("go"), -1);
}

TEST_F(AnimTest, OverrideFileIsReadAndEachCopyChangesAlone) {
    ASSERT_TRUE(lib.addController("jumper", kJumper, "jumper.json"));
    ASSERT_TRUE(lib.addOverride("tilted", R"({ "controller": "jumper", "clips": { "raise": "tilt" } })",
                                "tilted.override.json"));
    auto a = lib.makeOverride("tilted");
    auto b = lib.makeOverride("tilted");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->resolve("raise", nullptr)->name, "tilt");
    a->set("raise", lib.clip("wave"));
    EXPECT_EQ(b->resolve("raise", nullptr)->name, "tilt");

    AnimationPlayer p(lib.rig("tiny"), lib.controller("jumper"));
    p.setOverrides(b);
    p.setTrigger("go");
    p.update(0.1f);
    EXPECT_EQ(p.currentClip(0)->name, "tilt");
}

}  // namespace
}  // namespace silk::animtest
