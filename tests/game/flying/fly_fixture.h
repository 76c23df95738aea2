/*
 * Turns a LevelPlan into the text of a whole scene, loads it, and gives tests handles to drive and
 * read it. heroObject() and villainObject() each build one actor, and levelScene() joins them with
 * the fixed scenery and the plan's extra objects. A test fills in a plan, calls open(), and only
 * then uses press(), release(), hold() or the readers, because the pointers behind them are null
 * until open() has looked them up. Inside the JSON, objects refer to each other by lower-case id
 * ("hero", "villain/Model"), while the C++ lookups go by object name ("Hero/View"), so renaming an
 * object means changing both.
 */
#pragma once
// A small flying level for the tests: a long flat ground along +Z, the hero on a pad above it with his body,
// capsule, web line, trails and a rigged model, the camera behind him, the villain ahead with its
// board, head and effect, a finish trigger, the win cutscene and stand-ins for the screens. Scenes are
// built with nlohmann::json so each test says only what it adds (rings, walls, city blocks); touches
// go through the scripted input.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/line_renderer.h"
#include "game/flying/character_flying.h"
#include "game/flying/config_flying.h"
#include "game/flying/villain_flying_hoverboard.h"
#include "game/flying/win_cutscene.h"
#include "tests/game/level_test.h"

namespace flytest {

using gametest::component;
using gametest::Json;
using gametest::kFrame;
using gametest::vec;

// A static box: a wall, a roof, a step.
inline Json box(const std::string& name, const std::string& layer, silk::Vector3 position, silk::Vector3 size) {
    // The position is the middle of the box, so a top face lies half the height above it: the pad
    // at y 0.25 with height 0.5 ends at 0.5, just where the hero starts. The layer decides which
    // rays can hit the box: the hero's wall check takes "Walls", while the win cutscene and the
    // web villain take "Ground".
    return {{"name", name}, {"layer", layer}, {"position", vec(position)},
            {"components", Json::array({component("BoxCollider", {{"size", vec(size)}})})}};
}

// A ring: a trigger with its look and effect.
inline Json ring(const std::string& name, silk::Vector3 position) {
    // The name doubles as the id, and the ring's own fields point back through it ("R1" and
    // "R1/Fx"), so each ring in a scene needs its own name. The effect child starts inactive,
    // which lets a test see it being switched on.
    return {{"id", name}, {"name", name}, {"position", vec(position)},
            {"components", Json::array({component("BoxCollider", {{"size", Json::array({3, 3, 0.5})}, {"isTrigger", true}}),
                                        component("MeshRenderer", {{"shape", "Box"}}),
                                        component("RingFlying", {{"_meshRenderer", name},
                                                                 {"_activatedMaterial", "materials/ground.json"},
                                                                 {"_fx", name + "/Fx"}})})},
            {"children", Json::array({{{"name", "Fx"}, {"active", false}}})}};
}

// What a test may vary. The plan is read once, when open() builds the scene, so changing it
// afterwards has no effect on the running level.
struct LevelPlan {
    Json config = Json::object();        // ConfigFlying fields beyond the defaults
    bool isGameStart = true;
    bool webVillain = false;
    silk::Vector3 villainAt{0, 2, 10};
    Json villainFields = Json::object(); // villain fields beyond the fixture's
    // Places both the finish trigger and the win cutscene. The ground is 2400 long around z 1000,
    // from -200 to 2200, so a finish has to stay short of 2200 to have floor under it.
    float finishZ = 400;
    float heroMass = 1.5f;
    int keysHeld = 0;                    // the key panel's count (it reads the save on enable)
    // On a pad off the Ground layer, so he stands idle until the first touch.
    silk::Vector3 heroAt{0, 0.5f, 0};
    Json extraObjects = Json::array();
};

// The constraints keep him upright and in the plane x = 0, so tests need only follow y and z. The
// capsule's centre at 0.9 is half its height of 1.8, which puts his origin at his feet. Each
// stop-flying clip list has a speed list of the same length beside it; the user and auto lists
// name different clips and speeds, so a test can tell which was used. The _spiderMan fields name
// the same objects as the plain ones.
inline Json heroObject(const LevelPlan& plan) {
    Json hero = {
        {"id", "hero"}, {"name", "Hero"}, {"layer", "Player"}, {"position", vec(plan.heroAt)},
        {"components", Json::array({
            component("Rigidbody", {{"mass", plan.heroMass}, {"constraints", Json::array({"FreezeRotation", "FreezePositionX"})},
                                    {"collisionDetectionMode", "ContinuousDynamic"}}),
            component("CapsuleCollider", {{"center", Json::array({0, 0.9, 0})}, {"radius", 0.35}, {"height", 1.8}}),
            component("CharacterFlying", {
                {"_rigidbody", "hero"}, {"_animator", "hero/View"}, {"_view", "hero/View"},
                {"_lineRenderer", "hero/Web"}, {"_webStartPos", "hero/View/Hand"},
                {"_wallCheckRayStartPos", "hero/WallCheck"}, {"_wallCheckLayerMask", Json::array({"Walls"})},
                {"_userStopFlyingAnimations", Json::array({"air_roll_flip"})}, {"_userStopFlyingAnimationsSpeeds", Json::array({1.5})},
                {"_autoStopFlyingAnimations", Json::array({"air_roll_spin"})}, {"_autoStopFlyingAnimationsSpeeds", Json::array({0.75})},
                {"_defaultStopFlyingClip", "air_roll"},
                {"_trail1", "hero/View/Trail1"}, {"_trail2", "hero/View/Trail2"}, {"_speedFx", "hero/SpeedFx"},
                {"_spiderManAnimator", "hero/View"}, {"_spiderManWebStartPos", "hero/View/Hand"},
                {"_spiderManTrail1", "hero/View/Trail1"}, {"_spiderManTrail2", "hero/View/Trail2"}})})},
        {"children", Json::array({
            {{"name", "View"},
             {"components", Json::array({component("RigModel", {{"rig", "hero"}}),
                                         component("Animator", {{"controller", "hero_fly"}, {"rig", "hero"}})})},
             {"children", Json::array({{{"name", "Hand"}, {"position", Json::array({0.3, 1.2, 0.2})}},
                                       {{"name", "Trail1"}, {"active", false}, {"components", Json::array({component("TrailRenderer")})}},
                                       {{"name", "Trail2"}, {"active", false}, {"components", Json::array({component("TrailRenderer")})}}})}},
            {{"name", "Web"}, {"components", Json::array({component("LineRenderer", {{"positions", Json::array({Json::array({0, 1, 0})})}})})}},
            {{"name", "WallCheck"}, {"position", Json::array({0, 0.5, 0})}},
            {{"name", "SpeedFx"}, {"active", false}}})}};
    return hero;
}

inline Json villainObject(const LevelPlan& plan) {
    // Fields common to both kinds of villain; the web kind keeps the board as well.
    Json fields = {{"_character", "hero"}, {"_hoverboard", "villain/Board"}, {"_offset", Json::array({0, -3, 0})}};
    Json children = Json::array({
        {{"name", "Board"}, {"position", Json::array({0, 0, 0})}},
        {{"name", "Model"}, {"components", Json::array({component("RigModel", {{"rig", "villain"}}),
                                                        component("Animator", {{"controller", plan.webVillain ? "villain_web" : "villain_board"},
                                                                               {"rig", "villain"}})})},
         {"children", Json::array({{{"name", "Head"}, {"position", Json::array({0, 1.7, 0})}, {"components", Json::array({component("VillainHead")})}},
                                   {{"name", "Hand"}, {"position", Json::array({0.3, 1.4, 0})}}})}},
        {{"name", "Fx"}, {"components", Json::array({component("ParticleSystem", {{"playOnAwake", false}, {"looping", false}})})}},
        {{"name", "Web"}, {"components", Json::array({component("LineRenderer", {{"positions", Json::array({Json::array({0, 1, 0}), Json::array({0, 80, 0})})}})})}}});
    std::string type = "VillainFlyingHoverboard";
    // The controller chosen above and the component type chosen here both follow webVillain and
    // must change together. open() looks for a VillainFlyingHoverboard in either case, so that
    // lookup has to find a VillainFlyingWeb too.
    if (plan.webVillain) {
        type = "VillainFlyingWeb";
        fields.update({{"_lineRenderer", "villain/Web"}, {"_webStartPosition", "villain/Model/Hand"}, {"_animator", "villain/Model"},
                       {"_view", "villain/Model"}, {"_raycastLayerMask", Json::array({"Ground"})}});
    }
    // Merged last so that the test's values win over the fixture's. A key is replaced whole:
    // giving "_offset" swaps the entire array.
    fields.update(plan.villainFields);
    // Turned by 180 degrees, he faces back along -Z towards the hero. The body is kinematic and
    // without gravity, so he does not fall when nothing moves him. The collider is written out by
    // hand because "enabled" sits beside "fields", not among them; it starts off.
    return {{"id", "villain"}, {"name", "Villain"}, {"position", vec(plan.villainAt)}, {"rotation", Json::array({0, 180, 0})},
            {"components", Json::array({component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                                        {{"type", "BoxCollider"}, {"enabled", false}, {"fields", {{"size", Json::array({1, 2, 1})}, {"center", Json::array({0, 1, 0})}, {"isTrigger", true}}}},
                                        component(type, fields)})},
            {"children", children}};
}

inline std::string levelScene(const LevelPlan& plan) {
    // The finish trigger is 200 high around y 10, so it reaches from -90 to 110 and catches a hero
    // high in the air as well as one on the ground. It is 2 deep: with finishZ 400 it begins at z
    // 399.
    Json objects = Json::array({
        gametest::analyticsObject(),
        gametest::globalObject(plan.isGameStart),
        {{"name", "Config"}, {"components", Json::array({component("ConfigFlying", plan.config)})}},
        box("Ground", "Ground", {0, -0.5f, 1000}, {20, 1, 2400}),
        box("StartPad", "Default", {0, 0.25f, 0}, {4, 0.5f, 4}),
        heroObject(plan),
        {{"name", "MainCamera"}, {"position", Json::array({0, 3, -8})},
         {"components", Json::array({component("Camera", {{"main", true}, {"fieldOfView", 60}}),
                                     component("CameraFlying", {{"_characterRigidbody", "hero"}})})}},
        villainObject(plan),
        {{"name", "Finish"}, {"tag", "Finish"}, {"position", Json::array({0, 10, plan.finishZ})},
         {"components", Json::array({component("BoxCollider", {{"size", Json::array({20, 200, 2})}, {"isTrigger", true}})})}},
        {{"name", "Win"}, {"position", Json::array({0, 0, plan.finishZ})},
         {"components", Json::array({component("WinCutscene", {
             {"_character", "hero"}, {"_characterAnimator", "hero/View"}, {"_characterView", "hero/View"},
             {"_characterRigidbody", "hero"}, {"_raycastLayerMask", Json::array({"Ground"})},
             {"_playScreen", "play"}, {"_confetti", "confetti"}, {"_winScreen", "win"}})})}},
        gametest::playScreenObject(),
        gametest::hiddenObject("confetti", "Confetti"),
        gametest::winScreenObject(),
        gametest::hiddenObject("chests", "ChestsScreen"),
    });
    // Extra objects come after the fixed ones and may refer to their ids, such as "hero".
    for (const Json& o : plan.extraObjects) objects.push_back(o);
    return Json{{"objects", objects}}.dump();
}

// The pointers are borrowed from the loaded scene and are good only while it lives; another open()
// looks them up afresh.
class FlyTest : public gametest::LevelTest {
protected:
    // Builds the level and runs its first frame.
    void open(const LevelPlan& plan = {}) {
        // Must come before attach(), since the key panel reads the count when it is enabled.
        SaveData::globalKeysForChestsCount = plan.keysHeld;
        attach(levelScene(plan), "Fly");
        hero = find<CharacterFlying>(*world, "Hero");
        body = find<silk::Rigidbody>(*world, "Hero");
        config = find<ConfigFlying>(*world, "Config");
        win = find<WinCutscene>(*world, "Win");
        villain = world->findObjectOfType<VillainFlyingHoverboard>();
        // ASSERT_TRUE returns from the function it stands in, so open() has to stay void.
        ASSERT_TRUE(hero && body && config && global && win && villain);
        frames(*world, 1);
    }

    // Puts the finger down and runs the frame that sees it.
    void press() {
        finger().press(540, 900);
        frames(*world, 1);
    }
    void release() {
        // The frame after the lift matters as much as the one after the press: without it, a
        // following press() would hide the gap between two touches.
        finger().release();
        frames(*world, 1);
    }
    // Holds the finger for `seconds`, then lifts it.
    void hold(double seconds) {
        // The finger is down for one frame longer than `seconds`, the one press() runs, and the
        // lift takes a further frame.
        press();
        runFor(*world, seconds);
        release();
    }

    CharacterStates state() const { return hero->_currentCharacterState; }
    silk::Vector3 heroAt() const { return hero->transform().position(); }
    silk::Animator& heroAnimator() const { return *find<silk::Animator>(*world, "Hero/View"); }
    silk::LineRenderer& heroWeb() const { return *find<silk::LineRenderer>(*world, "Hero/Web"); }
    // The clip the air-roll state plays now, through the hero's override.
    std::string airRollClip() const {
        // Falls back to the state's own clip name when there is no override controller, no entry
        // for "air_roll", or an entry with no clip. Otherwise the answer is the replacement's
        // name, for example "air_roll_flip".
        auto overrides = hero->_animatorOverrideController;
        if (!overrides) return "air_roll";
        auto it = overrides->replacements().find("air_roll");
        return it == overrides->replacements().end() || !it->second ? "air_roll" : it->second->name;
    }

    CharacterFlying* hero = nullptr;
    silk::Rigidbody* body = nullptr;
    ConfigFlying* config = nullptr;
    WinCutscene* win = nullptr;
    VillainFlyingHoverboard* villain = nullptr;
};

}  // namespace flytest
