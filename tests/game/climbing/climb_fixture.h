/*
 * A level plan goes in and a running climb comes out: the plan is turned into one JSON scene
 * string, attached to a world, searched for its main components, given the hero's model and
 * stepped one frame. Inside the scene, component fields point at objects by id, or by an id
 * followed by child names, while the fixture finds the same objects afterwards by their name
 * paths, so both spellings have to stay in step. A test fills in the plan and opens it before it
 * touches the hero, the drones or the stick. The save data is shared state that outlives a world,
 * so its values are written before the scene is attached.
 */
#pragma once
// A small climbing level for the tests: a wall (layer Walls) whose face is the plane z = 0, the hero
// hanging in front of it with his stick, health bar and countdown, the camera 12 m out, a drone group
// with drones that use the game's own rocket, bullet and marker templates, a roof fight on a trigger
// higher up with its points, aim mark, hint and timer, and the screens after it. Scenes are built with
// nlohmann::json so each test says only what it changes; the stick and taps go through the scripted
// input.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/climbing/camera_climbing.h"
#include "game/climbing/character_climbing.h"
#include "game/climbing/character_hp_climbing.h"
#include "game/climbing/config_climbing.h"
#include "game/climbing/enemies_container_movement.h"
#include "game/climbing/enemy_climbing.h"
#include "game/climbing/win_cut_scene_climbing.h"
#include "game/screens/keys_count_panel.h"
#include "tests/game/level_test.h"

namespace climbtest {

using gametest::Json;
using gametest::kFrame;
using gametest::vec;

// The name does three jobs: it is the object's id, its name under the group, and the start of the
// paths to its muzzles, as in "DroneA/L". It therefore has to be unique within a plan and must not
// match another id in the scene, such as "hero" or "roof".
struct DronePlan {
    std::string name;
    silk::Vector3 local{2.5f, 1, 0};  // in the drone group
    bool moveRandom = false;
    // An inactive drone is still built and still listed among the roof fight's drones.
    bool active = true;
};

// Change single keys of config to keep the rest; assigning a new object drops every default below.
// Where a delay has a minimum and a maximum, both hold the same number, so a pick between them has
// one outcome and tests can count frames: a drone's move delay is 0.5 whatever the random numbers
// say.
struct LevelPlan {
    // Quiet drones unless a test wants them to fire: the first volley and burst are far off.
    Json config = {{"characterSpeed", 5}, {"characterHp", 3}, {"rocketsFlyingTime", 1},
                   {"minRocketsBetweenShotsDelay", 1000}, {"maxRocketsBetweenShotsDelay", 1000},
                   {"minBulletsBetweenShotsDelay", 1000}, {"maxBulletsBetweenShotsDelay", 1000},
                   {"bulletsFlyingTime", 0.3}, {"bulletsShots", 4}, {"cameraPositionLerpSpeed", 5},
                   {"lightPositionLerpSpeed", 5}, {"droneMoveMinDelay", 0.5}, {"droneMoveMaxDelay", 0.5},
                   {"droneMovementTime", 0.5}};
    // Offsets add to kGroupStart: DroneA at (-2.5, 2, 0) starts at (-2.5, 10, -4) in the world,
    // and DroneB at (2.5, 1, 0) starts at (2.5, 9, -4).
    std::vector<DronePlan> drones{{"DroneA", {-2.5f, 2, 0}}, {"DroneB", {2.5f, 1, 0}}};
    bool isGameStart = true;
    // The trigger is 1 high and centred here, so 30 covers y 29.5 to 30.5. The jump, landing,
    // camera and drone spots are its children and move with it: at 30 the jump spot is at y 35 and
    // the landing at 34.4. A test that wants the fight soon lowers this towards the hero's 6.9.
    float roofHeight = 30;  // where the roof fight's trigger spans the face
    int keysHeld = 0;       // the key panel reads the saved count when it comes up
};

// His capsule is 1.5 high with radius 0.25, so he spans y 6.15 to 7.65 and his front is 0.35 short
// of the wall face at z = 0. Moving z closer than -0.25 would start him inside the wall.
constexpr silk::Vector3 kHeroStart{0, 6.9f, -0.6f};  // his middle
// Between the camera at z = -12 and the face at z = 0, a little above the hero.
constexpr silk::Vector3 kGroupStart{0, 8, -4};

// Builds one drone as a child for the group. L and R are listed as rocket muzzles and G as the
// bullet muzzle, so renaming a child here means changing the paths in the fields too.
inline Json droneObject(const DronePlan& d) {
    // In nlohmann::json a brace list made up of pairs that start with a string becomes an object,
    // so lists are spelled out with Json::array, even those with one element.
    return {{"id", d.name},
            {"name", d.name},
            {"active", d.active},
            {"position", vec(d.local)},
            {"components", Json::array({{{"type", "EnemyClimbing"},
                                         {"fields", {{"_character", "hero"},
                                                     {"_crosshairPrefab", "templates/climbing/target_marker.json"},
                                                     {"_rocketPrefab", "templates/climbing/rocket.json"},
                                                     {"_rocketImpactFx", "templates/climbing/fx/rocket_blast.json"},
                                                     {"_bulletPrefab", "templates/climbing/bullet.json"},
                                                     {"_bulletImpactFx", "templates/climbing/fx/bullet_hit.json"},
                                                     {"_spawnRocketsPositions", Json::array({d.name + "/L", d.name + "/R"})},
                                                     {"_spawnBulletsPositions", Json::array({d.name + "/G"})},
                                                     {"_layerMask", Json::array({"Walls"})},
                                                     {"moveRandom", d.moveRandom}}}}})},
            {"children", Json::array({{{"name", "L"}, {"position", Json::array({-0.4, 0, 0.2})}},
                                      {{"name", "R"}, {"position", Json::array({0.4, 0, 0.2})}},
                                      {{"name", "G"}, {"position", Json::array({0, -0.2, 0.4})}},
                                      {{"name", "Model"}, {"components", Json::array({{{"type", "Animator"}, {"fields", {{"controller", "drone"}, {"rig", "drone"}}}}})}}})}};
}

// Components and children are both arrays, even for a single entry: the loop below walks the
// elements, and a bare object would be walked value by value, losing its "type" key.
inline Json uiNode(const std::string& id, const std::string& name, Json components, Json children = Json::array(),
                   bool active = true) {
    // Put in here for each node, so callers leave RectTransform out of their list; a node with no
    // other components still gets one.
    Json all = Json::array({{{"type", "RectTransform"}}});
    for (const Json& c : components) all.push_back(c);
    return {{"id", id}, {"name", name}, {"active", active}, {"components", all}, {"children", children}};
}

// References run both ways between hero, group, roof and canvas, and they are plain id strings, so
// objects can name others that come later in the array. A renamed id has to be changed in each
// field that uses it.
inline std::string levelScene(const LevelPlan& plan) {
    Json drones = Json::array();
    // Same order as the plan's drones; the roof fight receives them by id, the group as children.
    Json droneRefs = Json::array();
    for (const DronePlan& d : plan.drones) {
        drones.push_back(droneObject(d));
        droneRefs.push_back(d.name);
    }
    const float roof = plan.roofHeight;
    // Both animator fields name the one Model, so there is a single Animator to watch whichever
    // field is used.
    Json heroFields = {{"_rigidbody", "hero"}, {"_joystick", "stick"}, {"_animator", "hero/Model"},
                       {"_spiderManAnimator", "hero/Model"}, {"_spiderManLeftHand", "hero/Model/LeftHand"},
                       {"_spiderManRightHand", "hero/Model/RightHand"}};
    // The wall's centre (0, 30, 10) and size (24, 60, 20) give x -12 to 12, y 0 to 60 and a face
    // at z = 0. The hero's body has no gravity and a frozen z, so physics neither drops him nor
    // pushes him off that plane.
    Json objects = Json::array({
        gametest::analyticsObject(),
        gametest::globalObject(plan.isGameStart, false),
        {{"name", "Config"}, {"components", Json::array({{{"type", "ConfigClimbing"}, {"fields", plan.config}}})}},
        {{"name", "Wall"}, {"layer", "Walls"}, {"position", Json::array({0, 30, 10})},
         {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Json::array({24, 60, 20})}}}}})}},
        {{"id", "camera"}, {"name", "MainCamera"}, {"position", Json::array({0, 8, -12})},
         {"components", Json::array({{{"type", "Camera"}, {"fields", {{"main", true}, {"fieldOfView", 64}}}},
                                     {{"type", "CameraClimbing"}, {"fields", {{"_character", "hero"}}}}})}},
        {{"id", "hero"}, {"name", "Hero"}, {"layer", "Player"}, {"position", vec(kHeroStart)},
         {"components", Json::array({
             {{"type", "CharacterClimbing"}, {"fields", heroFields}},
             {{"type", "CharacterHpClimbing"},
              {"fields", {{"_hpSlider", "bar"}, {"_characterClimbing", "hero"}, {"_cameraClimbing", "camera"},
                          {"_playScreen", "play"}, {"_loseScreen", "lose"}, {"_countDown", "seconds"}}}},
             {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"constraints", Json::array({"FreezeRotation", "FreezePositionZ"})}}}},
             {{"type", "CapsuleCollider"}, {"fields", {{"radius", 0.25}, {"height", 1.5}}}}})},
         {"children", Json::array({{{"name", "Model"}, {"position", Json::array({0, -0.9, 0})},
                                    {"components", Json::array({{{"type", "Animator"}, {"fields", {{"controller", "hero_climb"}, {"rig", "hero"}}}}})},
                                    {"children", Json::array({{{"name", "LeftHand"}, {"position", Json::array({-0.3, 1.2, 0})}},
                                                              {{"name", "RightHand"}, {"position", Json::array({0.3, 1.2, 0})}}})}}})}},
        {{"id", "group"}, {"name", "Drones"}, {"position", vec(kGroupStart)},
         {"components", Json::array({{{"type", "EnemiesContainerMovement"}, {"fields", {{"_character", "hero"}}}}})},
         {"children", drones}},
        {{"id", "roof"}, {"name", "Roof"}, {"position", Json::array({0, roof, -0.6})},
         {"components", Json::array({
             {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", Json::array({24, 1, 3})}}}},
             {{"type", "WinCutSceneClimbing"},
              {"fields", {{"_enemiesContainerMovement", "group"}, {"_crosshair", "aim"}, {"_enemiesClimbing", droneRefs},
                          {"_characterCanvas", "health"}, {"_joystickCanvas", "stick"}, {"_characterClimbing", "hero"},
                          {"_characterHpClimbing", "hero"}, {"_playScreen", "play"}, {"_cameraClimbing", "camera"},
                          {"_confetti", "confetti"}, {"_winScreen", "win"}, {"_loseScreen", "lose"}, {"_tipScreen", "tip"},
                          {"_timerImage", "timer"}, {"_jumpPosition", "jump"}, {"_landingPosition", "landing"},
                          {"_cameraPosition", "cameraSpot"}, {"_enemyPosition", "droneSpot"},
                          {"_webPrefab", "templates/climbing/web.json"}}}}})},
         {"children", Json::array({{{"id", "jump"}, {"name", "Jump"}, {"position", Json::array({0, 5, -0.2})}},
                                   {{"id", "landing"}, {"name", "Landing"}, {"position", Json::array({0, 4.4, 4.6})}},
                                   {{"id", "cameraSpot"}, {"name", "CameraSpot"}, {"position", Json::array({1, 7, -4})}},
                                   {{"id", "droneSpot"}, {"name", "DroneSpot"}, {"position", Json::array({2.5, 6, 10})},
                                    {"rotation", Json::array({0, 180, 0})}},
                                   {{"id", "aim"}, {"name", "Aim"}, {"active", false}, {"position", Json::array({0, 7, 9})}},
                                   {{"id", "confetti"}, {"name", "Confetti"}, {"active", false}}})}},
        {{"id", "canvas"}, {"name", "Canvas"}, {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
         {"children", Json::array({
             uiNode("play", "PlayScreen", Json::array(), Json::array({
                 uiNode("seconds", "Seconds", Json::array({{{"type", "Text"}, {"fields", {{"text", "20"}}}}})),
                 uiNode("health", "Health", Json::array(), Json::array({
                     uiNode("bar", "Bar", Json::array({{{"type", "Slider"}}}))})),
                 uiNode("stick", "Stick", Json::array({{{"type", "Image"}}, {{"type", "Joystick"}}}))})),
             uiNode("tip", "RoofTip", Json::array(), Json::array({
                 uiNode("timer", "Timer", Json::array({{{"type", "Image"}, {"fields", {{"type", "Filled"}, {"color", Json::array({0, 1, 0, 1})}}}}}))}),
                    false),
             uiNode("win", "WinScreen", Json::array({{{"type", "ChestsScreenReferences"}, {"fields", {{"chestsScreen", "chests"}, {"keysCountPanel", "keys"}}}}}),
                    Json::array(), false),
             uiNode("chests", "ChestsScreen", Json::array(), Json::array(), false),
             uiNode("keys", "Keys", Json::array({{{"type", "KeysCountPanel"}, {"fields", {{"_keys", Json::array({"keys/K0", "keys/K1", "keys/K2"})}}}}}),
                    Json::array({uiNode("k0", "K0", Json::array({{{"type", "Image"}}})), uiNode("k1", "K1", Json::array({{{"type", "Image"}}})),
                                 uiNode("k2", "K2", Json::array({{{"type", "Image"}}}))})),
             uiNode("lose", "LoseScreen", Json::array(), Json::array(), false)})}},
    });
    // The single pair in braces makes an object with the key "objects", not an array.
    return Json{{"objects", objects}}.dump();
}

// The climb's screens hang under its canvas. Its tables take the next case in a fresh world
// (makeWorld) and keep the save state, the level number with it.
class ClimbTest : public gametest::LevelTest {
protected:
    ClimbTest() : LevelTest("Canvas/") {}

    void SetUp() override {
        LevelTest::SetUp();
        // Set after the base class's SetUp, so nothing done there to the save data can overwrite
        // it.
        SaveData::globalLevelNumber = 3;
    }

    // Builds the level and runs its first frame.
    void open(const LevelPlan& plan = {}) {
        // Has to come before attach, because the key panel reads the count as it comes up. Each
        // open overwrites it, so a test sets keysHeld in the plan rather than the saved count.
        SaveData::globalKeysForChestsCount = plan.keysHeld;
        attach(levelScene(plan), "Climb");
        // Looked up by object name, not id: "Hero" here, "hero" in the fields.
        hero = find<CharacterClimbing>(*world, "Hero");
        health = find<CharacterHpClimbing>(*world, "Hero");
        roof = find<WinCutSceneClimbing>(*world, "Roof");
        group = find<EnemiesContainerMovement>(*world, "Drones");
        config = find<ConfigClimbing>(*world, "Config");
        // Guards the call on hero below. A failed ASSERT leaves only this function, so the calling
        // test carries on with whatever pointers were found.
        ASSERT_TRUE(hero && health && roof && group && config);
        // What the skin switch does in a real scene: the model in use goes to the roof fight too.
        hero->EnableSpiderMan();
        // Runs after the model is chosen, so the first frame already has it in use.
        frames(*world, 1);
    }

    // The helpers from here on look their component up afresh at each call; those that go through
    // hero need open to have run.
    silk::Rigidbody* body() const { return hero->getComponent<silk::Rigidbody>(); }
    silk::Collider* collider() const { return hero->getComponent<silk::Collider>(); }
    silk::Animator* animator() const { return find<silk::Animator>(*world, "Hero/Model"); }
    silk::ui::Text* seconds() const { return find<silk::ui::Text>(*world, "Canvas/PlayScreen/Seconds"); }
    silk::ui::Slider* bar() const { return find<silk::ui::Slider>(*world, "Canvas/PlayScreen/Health/Bar"); }
    silk::ui::Image* timer() const { return find<silk::ui::Image>(*world, "Canvas/RoofTip/Timer"); }
    // Takes the plan's name for the drone, such as "DroneA".
    EnemyClimbing* drone(const std::string& name) const { return find<EnemyClimbing>(*world, "Drones/" + name); }
    // A copy of the position at this moment; ask again after running frames.
    silk::Vector3 heroAt() const { return hero->transform().position(); }

    // These only set the scripted input; the test runs frames itself for the level to react.
    void stick(float h, float v) { finger().joystick(h, v); }
    void letGo() { finger().clearJoystick(); }
    void tap() { finger().tap(540, 1000); }

    // Null until open, which fills them again for each new world. The world owns the components,
    // so a pointer kept from an earlier world must not be used.
    CharacterClimbing* hero = nullptr;
    CharacterHpClimbing* health = nullptr;
    WinCutSceneClimbing* roof = nullptr;
    EnemiesContainerMovement* group = nullptr;
    ConfigClimbing* config = nullptr;
};

}  // namespace climbtest
