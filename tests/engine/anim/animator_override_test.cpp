// Override controllers through the component: made on demand, read from a file, made anew per use.
#include "tests/engine/anim/animator_fixture.h"

namespace silk::animtest {
namespace {

// State and clip have different names on purpose of the checks below: swaps are keyed by the clip
// name 'wave', while stateName() goes on giving 'waving'.
constexpr const char* kWaver = R"({
  "skeleton": "tiny",
  "layers": [ { "name": "base", "default": "waving", "states": [ { "name": "waving", "clip": "wave" } ] } ]
})";

class AnimatorOverride : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        addController("waver", kWaver);
    }
};

TEST_F(AnimatorOverride, OneMadeOnDemandSwapsTheClipInTheRunningState) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "waver");
    frames(10);
    ASSERT_NEAR(off(hero, "root/body/arm", {0, 0, 45}), 0, 0.5f);

    // Asking for the override controller creates one around the controller already playing,
    // without restarting it.
    auto overrides = a->overrideController();
    ASSERT_NE(overrides, nullptr);
    EXPECT_EQ(overrides->controller(), a->controller());
    EXPECT_EQ(a->overrideController(), overrides);  // the same one until replaced
    ASSERT_TRUE(overrides->set("wave", lib->clip("tilt")));
    frames(1);
    // Same state, same place in it; the new clip's pose shows at once.
    EXPECT_EQ(a->stateName(), "waving");
    // Eleven frames of 0.05 s make 0.55 of a one-second clip. Wave and tilt are equally long, so
    // the swap leaves the fraction as it was.
    EXPECT_NEAR(a->normalizedTime(), 0.55f, 1e-3f);
    EXPECT_EQ(a->currentClip()->name, "tilt");
    EXPECT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 0}), 0, 0.01f);

    // A null clip takes the swap out again. The clock ran on meanwhile: twelve frames are 0.6 s,
    // so the arm stands at 0.6 * 90 = 54 degrees.
    overrides->set("wave", nullptr);
    frames(1);
    EXPECT_NEAR(off(hero, "root/body", {0, 0, 0}), 0, 0.01f);
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 54}), 0, 0.5f);
}

TEST_F(AnimatorOverride, AFreshOneForEveryUseStartsWithoutTheLastSwaps) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "waver");
    auto first = a->newOverrideController();
    first->set("wave", lib->clip("tilt"));
    frames(4);
    ASSERT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);

    auto second = a->newOverrideController();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->replacements().empty());
    // This form looks the replacement up by name in the library and records it in the current
    // override controller, here the second. Raise only moves the body and never turns it, so any
    // rotation left over would have to come from the first one's tilt.
    EXPECT_TRUE(a->overrideClip("wave", "raise"));
    frames(1);
    EXPECT_EQ(a->currentClip()->name, "raise");
    EXPECT_EQ(a->overrideController(), second);
    EXPECT_NEAR(off(hero, "root/body", {0, 0, 0}), 0, 0.01f);  // the tilt went with the first one

    log::Capture logs;
    // A failed lookup returns false and leaves the earlier swap in place, so raise is still the
    // current clip.
    EXPECT_FALSE(a->overrideClip("wave", "no_such_clip"));
    EXPECT_TRUE(logs.contains(log::Level::Error, "unknown clip 'no_such_clip'"));
    EXPECT_EQ(a->currentClip()->name, "raise");
}

TEST_F(AnimatorOverride, OneNamedInTheSceneFieldPlaysItsControllerWithTheSwaps) {
    ASSERT_TRUE(lib->addOverride("waver_tilt", R"({ "controller": "waver", "clips": { "wave": "tilt" } })",
                                 "waver_tilt.override.json"));
    GameObject* hero = model("Hero");
    auto* a = hero->addComponent<Animator>();
    // controllerName is left empty: the override names its controller, and the animator fills the
    // field in from it by the first frame.
    a->overrideName = "waver_tilt";
    a->rigName = "tiny";
    frames(1);
    EXPECT_EQ(a->controllerName, "waver");
    EXPECT_EQ(a->stateName(), "waving");
    EXPECT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);
    // Each animator edits a copy of its own, never the file's.
    a->overrideController()->set("wave", nullptr);
    // Building the override again from the library still gives its one swap, although the animator
    // has just removed that swap from its own copy.
    EXPECT_EQ(lib->makeOverride("waver_tilt")->replacements().size(), 1u);
}

}  // namespace
}  // namespace silk::animtest
