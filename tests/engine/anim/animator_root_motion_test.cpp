// Root motion through the component: the object moves in its own frame, the root bone stays put, and
// switching it off hands the movement back to the bone.
#include "tests/engine/anim/animator_fixture.h"

namespace silk::animtest {
namespace {

constexpr const char* kWalker = R"({
  "skeleton": "tiny",
  "layers": [ { "name": "base", "default": "walk", "states": [ { "name": "walk", "clip": "walk" } ] } ]
})";

constexpr const char* kTurner = R"({
  "skeleton": "tiny",
  "layers": [ { "name": "base", "default": "turn", "states": [ { "name": "turn", "clip": "turn" } ] } ]
})";

class AnimatorRootMotion : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        addController("walker", kWalker);
        addController("turner", kTurner);
    }
};

void expectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST_F(AnimatorRootMotion, MovesTheObjectAlongItsOwnFacing) {
    // The walk carries the root 2 units along +Z per second; half a second of it.
    struct Case {
        const char* what;
        bool on;
        float yaw;
        float parentScale;
        Vector3 object;    // world position of the animated object afterwards
        Vector3 rootBone;  // local position of the root bone afterwards
    };
    const Case cases[] = {
        {"on, facing +Z", true, 0, 1, {0, 0, 1}, {0, 0, 0}},
        {"on, turned to +X", true, 90, 1, {1, 0, 0}, {0, 0, 0}},
        {"on, under a parent scaled 2", true, 0, 2, {0, 0, 2}, {0, 0, 0}},
        {"off", false, 90, 1, {0, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        World w;
        Animators::of(w).setLibrary(lib);
        w.createScene("S");
        GameObject* holder = w.createObject("Holder");
        holder->transform().setLocalScale({c.parentScale, c.parentScale, c.parentScale});
        GameObject* g = w.createObject("Walker", &holder->transform());
        GameObject* root = w.createObject("root", &g->transform());
        g->transform().setLocalEulerAngles({0, c.yaw, 0});
        auto* a = g->addComponent<Animator>();
        a->controllerName = "walker";
        a->rigName = "tiny";
        a->applyRootMotion = c.on;
        for (int i = 0; i < 10; ++i) w.frame(0.05f);
        expectNear(g->transform().position(), c.object, c.what);
        expectNear(root->transform().localPosition(), c.rootBone, c.what);
    }
}

TEST_F(AnimatorRootMotion, TurnsTheObjectAndKeepsTheRootBoneAtRest) {
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "turner");
    a->applyRootMotion = true;
    frames(20);  // the whole one-second clip: 1 forward while turning 90 degrees
    EXPECT_NEAR(Quaternion::angle(hero->transform().rotation(), Quaternion::euler(0, 90, 0)), 0, 0.1f);
    EXPECT_NEAR(off(hero, "root", {0, 0, 0}), 0, 0.01f);
    // The object retraces the root's path in the clip: straight ahead along +Z, turning as it goes.
    Vector3 p = hero->transform().position();
    expectNear(p, {0, 0, 1}, "at the end");
    // The clip has ended: the object stays where it got to.
    frames(5);
    expectNear(hero->transform().position(), p, "after the end");
}

TEST_F(AnimatorRootMotion, SwitchedOffMidWayTheBoneTakesTheMovementBack) {
    // As a revive does: put the object back and let the clip move the bone again.
    GameObject* hero = model("Hero");
    Animator* a = animate(hero, "walker");
    a->applyRootMotion = true;
    frames(10);
    expectNear(hero->transform().position(), {0, 0, 1}, "walked");

    a->applyRootMotion = false;
    hero->transform().setLocalPosition({0, 0, 0});
    frames(5);  // 0.75 s into the loop
    expectNear(hero->transform().position(), {0, 0, 0}, "object after");
    expectNear(bone(hero, "root").localPosition(), {0, 0, 1.5f}, "root bone after");
}

}  // namespace
}  // namespace silk::animtest
