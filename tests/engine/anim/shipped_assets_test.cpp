// The animation assets the game ships: they all load, fit their rigs, provide every parameter and state
// the game's components use, and their key poses point the right way.
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/library.h"
#include "engine/anim/player.h"
#include "engine/core/log.h"

namespace silk {
namespace {

// Loads the real asset folder once and holds it to what the game expects of it. The first tests
// check that loading logs nothing, that controllers run on the rigs sharing their skeleton, and
// that parameters and clips exist under the right names. The flow tests then drive one player
// through a list of steps, each starting in the state the previous one left. The last test plays
// single clips through a controller built in code and compares bone positions in model space.
std::filesystem::path assetDir() {
    const char* env = std::getenv("SILK_ASSET_DIR");
    // An empty variable counts as unset and falls back to the path compiled in; the null test must
    // come first, as getenv returns null for a missing name.
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(SILK_SOURCE_ASSET_DIR);
}

// The library is loaded once for the whole suite and shared through static members, so a test must
// not change it or later tests would see the change.
class ShippedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        log::setEcho(false);
        library = new AnimationLibrary();
        // Echo is off while loading, so messages go to the capture. They are copied out because
        // the capture ends with this function and the first test reports them later.
        log::Capture capture;
        loaded = library->loadAll(assetDir());
        errors = capture.entries();
        log::setEcho(true);
    }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }
    static AnimationLibrary* library;
    static bool loaded;
    static std::vector<log::Entry> errors;
};

AnimationLibrary* ShippedAssets::library = nullptr;
bool ShippedAssets::loaded = false;
std::vector<log::Entry> ShippedAssets::errors;

TEST_F(ShippedAssets, EverythingLoadsWithoutAComplaint) {
    EXPECT_TRUE(loaded);
    // The list holds whatever was logged, warnings included, and each entry becomes a failure of
    // its own.
    for (const auto& e : errors) ADD_FAILURE() << e.text;
    for (const char* rig : {"hero", "hero_round", "hero_tall", "enemy", "boss", "villain", "hoverboard", "drone"}) {
        EXPECT_TRUE(library->rig(rig)) << rig;
    }
    EXPECT_GE(library->clipNames().size(), 30u);
}

TEST_F(ShippedAssets, EveryControllerPlaysOnEveryRigOfItsSkeletonWithoutWarnings) {
    for (const std::string& cname : library->controllerNames()) {
        auto controller = library->controller(cname);
        for (const std::string& rname : library->rigNames()) {
            auto rig = library->rig(rname);
            if (rig->skeleton != controller->skeleton) continue;
            SCOPED_TRACE(cname + " on " + rname);
            // Opened before the player is built, so warnings from its construction count as well
            // as those from the updates.
            log::Capture capture;
            AnimationPlayer p(rig, controller, rname);
            p.setRootMotion(true);
            // Raises layers that start silent, so their clips take part in the pose too.
            for (int l = 0; l < p.layerCount(); ++l) p.setLayerWeight(l, 1);
            // Pulse every trigger and flip every flag, a few frames apart, through every state reachable so.
            for (int round = 0; round < 2; ++round) {
                // Each parameter is followed by 20 frames, about 0.67 s, before the next changes.
                // Flags and numbers go up in round 0 and down in round 1, while triggers fire in
                // both. Three parameters make 2 x 3 x 20 = 120 frames.
                for (const ParamInfo& info : controller->parameters) {
                    if (info.kind == ParamKind::Trigger) p.setTrigger(info.name);
                    if (info.kind == ParamKind::Flag) p.setFlag(info.name, round == 0);
                    if (info.kind == ParamKind::Number) p.setNumber(info.name, round == 0 ? 1.0f : 0.0f);
                    for (int f = 0; f < 20; ++f) p.update(1.0f / 30);
                }
            }
            for (const BoneLocal& b : p.pose()) {
                // One NaN or infinity among the terms makes the sum non-finite, so a single test
                // covers the four values.
                EXPECT_TRUE(std::isfinite(b.position.x + b.position.y + b.position.z + b.rotation.w));
            }
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(capture.entries().empty()) << capture.entries().front().text;
        }
    }
}

// What one controller must offer, with names spelled exactly as the game passes them, since
// parameters are looked up by text.
struct Needs {
    const char* controller;
    std::vector<std::pair<const char*, ParamKind>> params;
    std::vector<const char*> clips;  // clips the game swaps through overrides
};

TEST_F(ShippedAssets, ControllersProvideWhatTheGameUses) {
    using K = ParamKind;
    const std::vector<Needs> needs = {
        {"hero_lobby", {{"jump", K::Trigger}}, {}},
        {"hero_fight",
         {{"shoot", K::Trigger}, {"idle", K::Trigger}, {"pullBack", K::Trigger}, {"evade", K::Trigger},
          {"die", K::Trigger}, {"fly", K::Trigger}, {"isDead", K::Flag}, {"flying", K::Flag},
          {"throwSpeed", K::Number}, {"pullSpeed", K::Number}, {"kickSpeed", K::Number}, {"jumpSpeed", K::Number}},
         {"jump"}},
        {"hero_climb",
         {{"speed", K::Number}, {"fall", K::Trigger}, {"isFalling", K::Flag}, {"jump", K::Trigger},
          {"land", K::Trigger}, {"0", K::Trigger}, {"1", K::Trigger}, {"die", K::Trigger}, {"revive", K::Trigger}},
         {}},
        {"hero_fly",
         {{"isFlying", K::Flag}, {"isGrounded", K::Flag}, {"isWall", K::Flag}, {"swing", K::Trigger},
          {"idle", K::Trigger}, {"kick", K::Trigger}, {"airRollMultiplier", K::Number}},
         {"air_roll"}},
        {"enemy",
         {{"walking", K::Flag}, {"isPistol", K::Flag}, {"punch", K::Trigger}, {"shoot", K::Trigger},
          {"webIdle", K::Trigger}, {"webBreak", K::Trigger}},
         {}},
        {"boss",
         {{"walking", K::Flag}, {"walkingSpeed", K::Number}, {"punch", K::Trigger}, {"webIdle", K::Trigger},
          {"webBreak", K::Trigger}},
         {}},
        {"villain_board", {{"die", K::Trigger}}, {}},
        {"villain_web",
         {{"isFlying", K::Flag}, {"isGrounded", K::Flag}, {"swing", K::Trigger}, {"roll", K::Trigger},
          {"idle", K::Trigger}, {"die", K::Trigger}},
         {}},
        {"camera_shake", {{"CameraShakeTrigger", K::Trigger}}, {}},
        {"drone", {{"fire", K::Trigger}}, {}},
        {"coin_needle", {}, {}},
    };
    for (const Needs& n : needs) {
        SCOPED_TRACE(n.controller);
        auto c = library->controller(n.controller);
        ASSERT_TRUE(c);
        for (auto [name, kind] : n.params) {
            int i = c->parameterIndex(name);
            // An unknown name gives -1, so this has to stop the test before the index is used on
            // the next line.
            ASSERT_GE(i, 0) << name;
            // The kind matters as much as the name, because setting a parameter as the wrong kind
            // only warns and changes nothing.
            EXPECT_EQ(c->parameters[i].kind, kind) << name;
        }
        auto played = c->clipNames();
        // An override refuses to replace a clip its controller does not play, so swapping would
        // fail without these.
        for (const char* clip : n.clips) EXPECT_NE(std::find(played.begin(), played.end(), clip), played.end()) << clip;
    }
    // The aiming layer the roof fight switches between 0.8 and 0 is layer 1.
    EXPECT_EQ(library->controller("hero_climb")->layerIndex("aim"), 1);
    // Alternatives the jump and air-roll choices pick from.
    for (const char* clip : {"jump_flip", "jump_spin", "air_roll_flip", "air_roll_spin"}) EXPECT_TRUE(library->clip(clip)) << clip;
    EXPECT_TRUE(library->makeOverride("hero_fight_flip") && library->makeOverride("hero_fly_spin"));
}

// Flows the game's components drive, step by step; the state expected after each update.
struct Step {
    // Runs once, before the step's time passes.
    std::function<void(AnimationPlayer&)> act;
    float seconds;
    const char* state;
    int layer = 0;
};

// Steps share one player and are checked only at their end, so changing one step's time or action
// can shift the outcome of those after it. The index in the trace tells which step failed.
void run(AnimationPlayer& p, const std::vector<Step>& steps) {
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        s.act(p);
        // Advances in frames of 1/30 s, so 0.2 s takes 6 of them. The small margin keeps rounding
        // in t from adding a seventh, and a time that is no multiple of a frame rounds up.
        for (float t = 0; t < s.seconds - 1e-4f; t += 1.0f / 30) p.update(1.0f / 30);
        EXPECT_EQ(p.stateName(s.layer), s.state);
    }
}

auto nothing = [](AnimationPlayer&) {};
auto trig = [](const char* t) { return [t](AnimationPlayer& p) { p.setTrigger(t); }; };
auto flag = [](const char* f, bool v) { return [f, v](AnimationPlayer& p) { p.setFlag(f, v); }; };
// Clears leftover triggers first, since one that no transition has consumed stays set and could
// fire later.
auto fresh = [](const char* t) {
    return [t](AnimationPlayer& p) {
        p.resetAllTriggers();
        p.setTrigger(t);
    };
};

TEST_F(ShippedAssets, HeroFightFlows) {
    AnimationPlayer p(library->rig("hero"), library->controller("hero_fight"));
    // Steps that do nothing check that a state ends by itself: "shoot" is seen after 0.2 s and
    // "idle" a second later. "die" is held by the isDead flag, so a new "shoot" changes nothing
    // until the flag is cleared.
    run(p, {
               {fresh("shoot"), 0.2f, "shoot"},
               {nothing, 1.0f, "idle"},
               // Leaving a point: "idle" is set while already idle, then "fly" a second later; the jump
               // must not be cut short by the old "idle".
               {fresh("idle"), 1.0f, "idle"},
               {[](AnimationPlayer& a) { a.setTrigger("fly"); a.setFlag("flying", true); }, 0.2f, "jump"},
               {nothing, 1.5f, "jump"},
               {flag("flying", false), 0.2f, "land"},
               {nothing, 1.0f, "idle"},
               // Pulling a prop ends in the kick.
               {fresh("pullBack"), 0.2f, "pull"},
               {nothing, 1.0f, "kick"},
               {nothing, 1.0f, "idle"},
               {fresh("evade"), 0.2f, "evade"},
               {nothing, 1.0f, "idle"},
               // Death holds against taps until revival.
               {[](AnimationPlayer& a) { a.resetAllTriggers(); a.setTrigger("die"); a.setFlag("isDead", true); }, 0.3f, "die"},
               {fresh("shoot"), 0.3f, "die"},
               {[](AnimationPlayer& a) { a.resetAllTriggers(); a.setFlag("isDead", false); }, 0.2f, "revive"},
               {nothing, 1.5f, "idle"},
           });
}

TEST_F(ShippedAssets, HeroClimbFlowsWithTheAimLayer) {
    AnimationPlayer p(library->rig("hero_tall"), library->controller("hero_climb"));
    auto speed = [](float v) { return [v](AnimationPlayer& a) { a.setNumber("speed", v); }; };
    // Steps ending in 1 check the aim layer and the rest check the base layer. The shots run above
    // "stand": "0" gives "shoot_left", "1" replaces it 0.1 s later, and the layer is back in "aim"
    // after another 0.6 s.
    run(p, {
               {speed(0.8f), 0.3f, "climb"},
               {speed(0), 0.3f, "hang"},
               {[](AnimationPlayer& a) { a.setTrigger("fall"); a.setFlag("isFalling", true); }, 0.3f, "fall"},
               {flag("isFalling", false), 0.3f, "hang"},
               {trig("jump"), 0.9f, "jump"},
               {trig("land"), 0.2f, "land"},
               {[](AnimationPlayer& a) { a.setLayerWeight(1, 0.8f); }, 1.0f, "stand"},
               {trig("0"), 0.1f, "shoot_left", 1},
               {trig("1"), 0.1f, "shoot_right", 1},
               {nothing, 0.6f, "aim", 1},
               {trig("die"), 0.5f, "die"},
               {trig("revive"), 0.3f, "revive"},
               {nothing, 1.5f, "stand"},
           });
}

TEST_F(ShippedAssets, HeroFlyFlows) {
    AnimationPlayer p(library->rig("hero_round"), library->controller("hero_fly"));
    auto swing = [](AnimationPlayer& a) {
        a.setFlag("isFlying", true);
        a.setFlag("isGrounded", false);
        a.setTrigger("swing");
    };
    // Ending a flight leads to "air_roll" and then "fall", but to "climb" if isWall is set in the
    // same step. Flags stay as set between steps, so "swing" has to clear isGrounded again on its
    // second use.
    run(p, {
               {swing, 0.5f, "swing"},
               {flag("isFlying", false), 0.2f, "air_roll"},
               {nothing, 1.0f, "fall"},
               {flag("isGrounded", true), 0.2f, "run"},
               {swing, 0.3f, "swing"},
               {[](AnimationPlayer& a) { a.setFlag("isFlying", false); a.setFlag("isWall", true); }, 0.3f, "climb"},
               {flag("isWall", false), 0.3f, "fall"},
               {trig("kick"), 0.2f, "kick"},
               {flag("isGrounded", true), 1.0f, "run"},
               {trig("idle"), 0.3f, "idle"},
           });
}

TEST_F(ShippedAssets, EnemyFlows) {
    AnimationPlayer p(library->rig("enemy"), library->controller("enemy"));
    // The walking flag stays true through "caught" and "break_free", which is why the enemy walks
    // again; the punch step clears it, so that one ends in "idle".
    run(p, {
               {flag("walking", true), 0.3f, "walk"},
               {trig("webIdle"), 0.3f, "caught"},
               {trig("webBreak"), 0.3f, "break_free"},
               {nothing, 0.6f, "walk"},  // back to walking by its own transitions
               {[](AnimationPlayer& a) { a.setTrigger("punch"); a.setFlag("walking", false); }, 0.2f, "punch"},
               {nothing, 1.0f, "idle"},
               {flag("isPistol", true), 0.3f, "aim"},
               {trig("shoot"), 0.1f, "fire"},
               {nothing, 0.6f, "aim"},
           });
}

// Where a bone ends up, relative to the rig's object, at a time of a clip played alone.
Vector3 boneAt(const AnimationLibrary& lib, const char* rig, const char* clip, float time, const char* bone) {
    auto r = lib.rig(rig);
    // A controller with one layer, one state and no transitions, so nothing blends into the pose.
    // It bypasses the loader, so the clip pointer is filled in here along with its name.
    auto c = std::make_shared<Controller>();
    c->skeleton = r->skeleton;
    AnimLayer layer;
    AnimState state;
    state.name = clip;
    state.clipName = clip;
    state.clip = lib.clip(clip);
    layer.states.push_back(state);
    c->layers.push_back(layer);
    AnimationPlayer p(r, c);
    // The player starts at the beginning of the clip, so one update lands on the wanted time, and
    // 0 poses the first frame.
    p.update(time);
    // The index goes straight into the pose, so the rig must have a bone of this name.
    return r->modelSpace(p.pose())[r->boneIndex(bone)].position;
}

TEST_F(ShippedAssets, KeyPosesPointTheRightWay) {
    const auto& lib = *library;
    // The same clips play on six figures of different build, so each limit below has to hold for
    // them all. Forward is +Z, up is +Y and the left hand is on -X.
    for (const char* rig : {"hero", "hero_round", "hero_tall", "enemy", "boss", "villain"}) {
        SCOPED_TRACE(rig);
        // Standing: feet on the ground.
        for (const char* foot : {"foot_l", "foot_r"}) {
            float y = boneAt(lib, rig, "idle", 0, foot).y;
            EXPECT_GE(y, -0.01f);
            EXPECT_LE(y, 0.1f);
        }
        // The standing head height is the mark that the raised hands are measured against.
        Vector3 head = boneAt(lib, rig, "idle", 0, "head");
        // The web shot throws the right hand forward; the aim raises both in front.
        EXPECT_GT(boneAt(lib, rig, "shoot", 0.8f, "hand_r").z, boneAt(lib, rig, "shoot", 0.8f, "chest").z + 0.3f);
        EXPECT_GT(boneAt(lib, rig, "aim", 0, "hand_l").z, 0.3f);
        // Climbing and swinging reach above the head.
        EXPECT_GT(boneAt(lib, rig, "climb", 0, "hand_r").y, head.y);
        EXPECT_GT(boneAt(lib, rig, "swing", 0, "hand_r").y, head.y);
        // Landing crouches; dying ends on the back, head behind the hips.
        EXPECT_LT(boneAt(lib, rig, "land", 0.6f, "hips").y, lib.rig(rig)->bones[1].position.y * 0.7f);
        Vector3 hips = boneAt(lib, rig, "die", 1.5f, "hips"), deadHead = boneAt(lib, rig, "die", 1.5f, "head");
        EXPECT_LT(hips.y, 0.3f);
        // With the hips below 0.3 and the head below 0.5, a head at least 0.3 behind the hips
        // means the figure lies on its back rather than sitting or crouching.
        EXPECT_LT(deadHead.z, hips.z - 0.3f);
        EXPECT_LT(deadHead.y, 0.5f);
        // Running starts with the left leg forward, the right arm forward; the kick sends the right foot out.
        EXPECT_GT(boneAt(lib, rig, "run", 0, "foot_l").z, boneAt(lib, rig, "run", 0, "foot_r").z);
        EXPECT_GT(boneAt(lib, rig, "run", 0, "hand_r").z, boneAt(lib, rig, "run", 0, "hand_l").z);
        // Half the bind height of bone 1 scales the reach to the figure: at a height of 1.0 the
        // foot must be more than 0.5 forward.
        EXPECT_GT(boneAt(lib, rig, "kick", 0.4f, "foot_r").z, lib.rig(rig)->bones[1].position.y * 0.5f);
        // Arms hang outside the body, on their own side.
        EXPECT_LT(boneAt(lib, rig, "idle", 0, "hand_l").x, -0.1f);
        EXPECT_GT(boneAt(lib, rig, "idle", 0, "hand_r").x, 0.1f);
    }
    // The reward needle sweeps from the low end of the scale to the high end and back, inside its zones.
    EXPECT_NEAR(boneAt(lib, "needle", "needle_swing", 0, "needle").x, -170.0f, 1e-3f);
    EXPECT_NEAR(boneAt(lib, "needle", "needle_swing", 1, "needle").x, 170.0f, 1e-3f);
}

}  // namespace
}  // namespace silk
