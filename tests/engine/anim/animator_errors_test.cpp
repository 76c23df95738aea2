// Bad set-ups and missing bones: one clear error each, then nothing happens and nothing crashes.
#include "tests/engine/anim/animator_fixture.h"

namespace silk::animtest {
namespace {

// The base layer holds the body at 90 degrees from its first instant, so one frame is enough to
// tell whether the controller plays. The second layer is masked to the arm, so an object without
// that bone still has a body to move.
constexpr const char* kPose = R"({
  "skeleton": "tiny",
  "parameters": { "bend": "trigger" },
  "layers": [ { "name": "base", "default": "tilted", "states": [ { "name": "tilted", "clip": "tilt" } ] },
              { "name": "arm", "mask": ["arm"], "default": "wave", "states": [ { "name": "wave", "clip": "wave" } ] } ]
})";

class AnimatorErrors : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        addController("pose", kPose);
    }
};

TEST_F(AnimatorErrors, ABadSetUpIsOneErrorAndTheAnimatorStaysStill) {
    // Two rigs of one skeleton, neither named after it, make "which rig?" a question the scene must answer.
    for (const char* twin : {"twin_a", "twin_b"})
        ASSERT_TRUE(lib->addRig(twin, R"({ "skeleton": "twin", "bones": [ { "name": "root" } ] })", twin));
    addController("twins", R"({ "skeleton": "twin",
        "layers": [ { "name": "base", "default": "a", "states": [ { "name": "a" } ] } ] })");
    addController("strange", R"({ "skeleton": "strange",
        "layers": [ { "name": "base", "default": "a", "states": [ { "name": "a" } ] } ] })");
    // The override loads without trouble; the mismatch shows only when an animator pairs it with
    // 'pose'.
    ASSERT_TRUE(lib->addOverride("strange_swap", R"({ "controller": "strange", "clips": {} })", "strange_swap.override.json"));
    struct Case {
        const char* controller;
        const char* rig;
        const char* overrides;
        const char* error;
        bool plays;  // an override problem drops only the override
    };
    // An empty rig name leaves the rig to be found through the controller's skeleton, which fails
    // both with two candidates and with none.
    const Case cases[] = {
        {"nope", "tiny", "", "unknown controller 'nope' (no controllers/nope.json)", false},
        {"", "tiny", "", "no controller named", false},
        {"pose", "nope", "", "unknown rig 'nope' (no rigs/nope.json)", false},
        {"twins", "", "", "rigs twin_a, twin_b share skeleton 'twin'", false},
        {"strange", "", "", "no rig has skeleton 'strange'", false},
        {"pose", "tiny", "nope", "unknown override controller 'nope'", true},
        {"pose", "tiny", "strange_swap", "is made for controller 'strange', not 'pose'", true},
    };
    // Each case gets its own world and log capture, so counts from one case cannot leak into the
    // next; only the library is shared. The object has no arm, so the cases that play also report
    // a missing bone, which is why the count looks for the case's own text.
    for (const Case& c : cases) {
        log::Capture logs;
        World w;
        Animators::of(w).setLibrary(lib);
        w.createScene("S");
        GameObject* g = w.createObject("Hero");
        GameObject* root = w.createObject("root", &g->transform());
        GameObject* body = w.createObject("body", &root->transform());
        auto* a = g->addComponent<Animator>();
        a->controllerName = c.controller;
        a->rigName = c.rig;
        a->overrideName = c.overrides;
        // Parameters are set on every frame to check that an animator that is not playing takes
        // such calls without repeating its error. None of the controllers declares 'x'.
        for (int i = 0; i < 20; ++i) {
            a->setTrigger("bend");
            a->setNumber("x", 1);
            w.frame(0.05f);
        }
        EXPECT_EQ(logs.count(c.error), 1) << c.error;
        EXPECT_TRUE(logs.contains(log::Level::Error, "Animator on Hero")) << c.error;
        EXPECT_EQ(a->isPlaying(), c.plays) << c.error;
        // With no controller running, the getters give empty values: even 'bend', triggered twenty
        // times above, reads as false.
        if (!c.plays) {
            EXPECT_EQ(body->transform().localRotation(), Quaternion::identity()) << c.error;
            EXPECT_EQ(a->stateName(), "");
            EXPECT_EQ(a->layerCount(), 0);
            EXPECT_EQ(a->controller(), nullptr);
            EXPECT_EQ(a->overrideController(), nullptr);
            EXPECT_FALSE(a->getFlag("bend"));
        }
    }
}

TEST_F(AnimatorErrors, AControllerGivenLaterRescuesAnAnimatorThatHadNone) {
    log::Capture logs;
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "nope");
    // Two frames go by first, so the failure has already been met when the new name arrives.
    // animate() has set the rig to tiny, so only the controller has to be supplied.
    frames(2);
    ASSERT_FALSE(a->isPlaying());
    a->setController("pose");
    frames(1);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);
}

TEST_F(AnimatorErrors, AMissingBoneIsReportedOnceAndTheOthersStillPlay) {
    log::Capture logs;
    GameObject* hero = world.createObject("Hero");
    GameObject* root = world.createObject("root", &hero->transform());
    world.createObject("body", &root->transform());
    animate(hero, "pose");
    // Thirty frames are 1.5 seconds, past the end of the one-second wave, so neither a new frame
    // nor a new loop may bring the report back.
    frames(30);
    EXPECT_EQ(logs.count("has bones the object lacks: arm"), 1);
    EXPECT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);
}

TEST_F(AnimatorErrors, ABoneDestroyedMidPlayIsReportedOnceAndARebuiltOneIsFoundOnRebind) {
    log::Capture logs;
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "pose");
    frames(2);
    // No report so far means the arm was bound, so the one counted below comes from losing it.
    ASSERT_EQ(logs.count("lacks"), 0);

    world.destroy(&bone(hero, "root/body/arm").gameObject());
    frames(20);
    EXPECT_EQ(logs.count("has bones the object lacks: arm"), 1);

    // The model grows a new arm, as a rebuilt model would.
    GameObject* arm = world.createObject("arm", &bone(hero, "root/body"));
    a->rebind();
    frames(10);
    // The new arm starts unrotated and only the wave turns it, so a loose bound is enough to show
    // it is driven, whatever point the clip has reached.
    EXPECT_GT(Quaternion::angle(arm->transform().localRotation(), Quaternion::identity()), 1.0f);
    EXPECT_EQ(logs.count("lacks"), 1);
}

TEST_F(AnimatorErrors, TheNearestOfTwoObjectsNamedAsABoneIsTheBone) {
    // A prop hung deeper in the hierarchy reuses the name "arm".
    GameObject* hero = model("Hero");
    // The real arm sits three levels below Hero and the fake one five. Half a second of the wave
    // gives 0.5 * 90 = 45 degrees; had the fake been bound, the real arm would still be at 0.
    GameObject* prop = world.createObject("Prop", &bone(hero, "root/body/arm"));
    GameObject* fake = world.createObject("arm", &prop->transform());
    animate(hero, "pose");
    frames(10);
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 45}), 0, 0.5f);
    EXPECT_EQ(fake->transform().localRotation(), Quaternion::identity());
}

}  // namespace
}  // namespace silk::animtest
