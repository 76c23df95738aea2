// The animator component driven from game code: parameters, layers, speed, controllers, and what
// disabling or deactivating does.
#include "engine/data/scene_loader.h"
#include "tests/engine/anim/animator_fixture.h"

namespace silk::animtest {
namespace {

constexpr const char* kPose = R"({
  "skeleton": "tiny",
  "parameters": { "bend": "trigger", "waving": "flag" },
  "layers": [
    { "name": "base", "default": "rest",
      "states": [ { "name": "rest", "clip": "flat" }, { "name": "bent", "clip": "tilt" } ],
      "transitions": [ { "from": "any", "to": "bent", "when": ["bend"], "duration": 0 } ] },
    { "name": "arms", "weight": 0, "mask": ["arm"], "default": "wave",
      "states": [ { "name": "wave", "clip": "wave" } ] }
  ]
})";

constexpr const char* kWaver = R"({
  "skeleton": "tiny",
  "layers": [ { "name": "base", "default": "waving", "states": [ { "name": "waving", "clip": "wave" } ] } ]
})";

class AnimatorPlay : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        addController("pose", kPose);
        addController("waver", kWaver);
    }
};

TEST_F(AnimatorPlay, TriggerFromCodePlaysTheStateAndTurnsTheBone) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "pose");
    frames(2);
    EXPECT_EQ(a->stateName(), "rest");
    EXPECT_NEAR(off(hero, "root/body", {0, 0, 0}), 0, 0.01f);

    a->setTrigger("bend");
    frames(1);
    EXPECT_EQ(a->stateName(), "bent");
    EXPECT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);
    // The hierarchy carries it: the arm's tip now hangs where the turned body puts it.
    Vector3 arm = bone(hero, "root/body/arm").position();
    EXPECT_NEAR(arm.x, 0.5f, 1e-4f);
    EXPECT_NEAR(arm.y, 1.0f, 1e-4f);
    // Bone positions come from the rig, not from whatever the objects were built with.
    EXPECT_NEAR(bone(hero, "root/body").localPosition().y, 1.0f, 1e-6f);
}

TEST_F(AnimatorPlay, ParametersAndLayerWeightsSetBeforeTheFirstFrameCount) {
    // Game code often sets values in its own creation call, before the animator has stepped once.
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "pose");
    a->setFlag("waving", true);
    a->setLayerWeight(a->layerIndex("arms"), 1);
    EXPECT_TRUE(a->getFlag("waving"));
    frames(10);  // half a second into the one-second wave
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 45}), 0, 0.5f);
    EXPECT_EQ(a->layerIndex("nope"), -1);

    a->setLayerWeight(1, 0);
    frames(1);
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 0}), 0, 0.01f);
}

TEST_F(AnimatorPlay, SpeedScalesTheFrameTime) {
    struct Case {
        float speed;
        float armDegrees;  // after half a second of a 0 -> 90 wave over one second
    };
    for (Case c : {Case{1, 45}, Case{0.5f, 22.5f}, Case{0, 0}, Case{-1, 0}}) {
        World w;
        Animators::of(w).setLibrary(lib);
        w.createScene("S");
        GameObject* g = w.createObject("Hero");
        GameObject* root = w.createObject("root", &g->transform());
        GameObject* body = w.createObject("body", &root->transform());
        GameObject* arm = w.createObject("arm", &body->transform());
        auto* a = g->addComponent<Animator>();
        a->controllerName = "waver";
        a->rigName = "tiny";
        a->speed = c.speed;
        for (int i = 0; i < 10; ++i) w.frame(0.05f);
        EXPECT_NEAR(Quaternion::angle(arm->transform().localRotation(), Quaternion::euler(0, 0, c.armDegrees)), 0, 0.5f)
            << "speed " << c.speed;
    }
}

TEST_F(AnimatorPlay, SetControllerByNameStartsAfreshAndAnUnknownNameKeepsTheOld) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "pose");
    a->setTrigger("bend");
    frames(2);
    ASSERT_EQ(a->stateName(), "bent");

    log::Capture logs;
    a->setController("nope");
    EXPECT_TRUE(logs.contains(log::Level::Error, "unknown controller 'nope'"));
    EXPECT_TRUE(logs.contains("'pose' keeps playing"));
    frames(1);
    EXPECT_EQ(a->stateName(), "bent");

    a->setController("waver");
    EXPECT_EQ(a->controllerName, "waver");
    frames(10);
    EXPECT_EQ(a->stateName(), "waving");
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 45}), 0, 3.0f);  // the first step starts the wave afresh
    EXPECT_NEAR(off(hero, "root/body", {0, 0, 0}), 0, 0.01f);      // the bend is gone with its controller
    EXPECT_FALSE(a->getFlag("bend"));                               // and "pose"'s parameters with it
}

TEST_F(AnimatorPlay, DisablingFreezesTheBonesAndEnablingCarriesOn) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "waver");
    frames(4);  // 0.2 s
    float before = a->normalizedTime();
    Quaternion frozen = bone(hero, "root/body/arm").localRotation();

    a->setEnabled(false);
    // Something else (a ragdoll, a script) may move a bone meanwhile; the animator leaves it be.
    bone(hero, "root/body").setLocalPosition({0, 3, 0});
    frames(6);
    EXPECT_EQ(a->normalizedTime(), before);
    EXPECT_EQ(bone(hero, "root/body/arm").localRotation(), frozen);
    EXPECT_NEAR(bone(hero, "root/body").localPosition().y, 3.0f, 1e-6f);

    a->setEnabled(true);
    frames(6);  // 0.5 s played in all
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(off(hero, "root/body/arm", {0, 0, 45}), 0, 0.5f);
}

TEST_F(AnimatorPlay, AnAnimatorOnAnInactiveObjectDoesNothing) {
    GameObject* stage = world.createObject("Stage");
    GameObject* hero = model("Hero", &stage->transform());
    Animator* a = animate(hero, "pose");
    stage->setActive(false);
    a->setTrigger("bend");
    frames(10);
    EXPECT_NEAR(off(hero, "root/body", {0, 0, 0}), 0, 0.01f);
    EXPECT_EQ(a->normalizedTime(), 0.0f);
    EXPECT_EQ(a->stateName(), "rest");

    // The trigger waited; it plays once the object is back.
    stage->setActive(true);
    frames(1);
    EXPECT_EQ(a->stateName(), "bent");
    EXPECT_NEAR(off(hero, "root/body", {90, 0, 0}), 0, 0.01f);
}

TEST(AnimatorScene, FieldsFromASceneFilePlayAShippedController) {
    // Through the shipped library: the camera mount rig is the only one of its skeleton, so the
    // controller alone is enough, and the shake trigger moves the mount bone.
    log::setEcho(false);
    LoadReport report;
    auto scene = loadSceneText(R"({"objects": [{"name": "Camera",
        "components": [{"type": "Animator", "fields": {"controller": "camera_shake", "speed": 1, "applyRootMotion": false}}],
        "children": [{"name": "mount"}]}]})", "shake.json", "S", report);
    ASSERT_TRUE(scene) << report.summary();
    World w;
    w.attachScene(std::move(scene));
    GameObject* cam = w.findByPath("Camera");
    ASSERT_NE(cam, nullptr);
    auto* a = cam->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    Transform& mount = *cam->transform().find("mount");
    w.frame(0.05f);
    EXPECT_EQ(a->stateName(), "still");
    EXPECT_EQ(mount.localPosition(), Vector3{});
    a->setTrigger("CameraShakeTrigger");
    w.frame(0.05f);
    EXPECT_EQ(a->stateName(), "shake");
    EXPECT_GT(mount.localPosition().sqrLength(), 1e-4f);
    for (int i = 0; i < 20; ++i) w.frame(0.05f);
    EXPECT_EQ(a->stateName(), "still");
    log::setEcho(true);
}

TEST(AnimatorClipAsset, LoadsShippedClipsByNameOrPath) {
    std::string error;
    ClipAsset byName = ClipAsset::load("jump", error);
    ASSERT_TRUE(byName) << error;
    ClipAsset byPath = ClipAsset::load("clips/jump.json", error);
    ASSERT_TRUE(byPath) << error;
    EXPECT_EQ(byName.get(), byPath.get());
    EXPECT_EQ(byName->name, "jump");
    EXPECT_FALSE(ClipAsset::load("no_such_clip", error));
    EXPECT_NE(error.find("no_such_clip"), std::string::npos);
}

}  // namespace
}  // namespace silk::animtest
