#pragma once
// A small web-fighting level for the tests: a camera behind the hero, the ground in front of him, a
// series of points whose enemies stand ahead of him along +Z, the level flow with its screens, and the
// web controller and web-mark templates built from text. Scenes are built with nlohmann::json so each
// test says only what it changes; taps go through the scripted input, at the pixel where the main
// camera sees the target.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/webfighting/hero/character_moving_web_fighting.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/flow/game_point.h"
#include "game/webfighting/webs/web_projectile.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"
#include "tests/game/level_test.h"

namespace fighttest {

using gametest::Json;
using gametest::kFrame;
using gametest::vec;

// One enemy of a point, at `position` (world, metres).
struct EnemyPlan {
    std::string name;
    silk::Vector3 position{0, 0, 8};
    Json fields = Json::object();    // EnemyWebFighting fields beyond the defaults
    Json children = Json::array();   // more objects under the enemy's root (a pistol, a mark)
    std::string type = "EnemyWebFighting";  // or the boss
    Json components = Json::array();  // more components on the enemy's root (the boss's health)
};

struct PointPlan {
    silk::Vector3 position{};
    std::vector<EnemyPlan> enemies;
};

// An enemy: a trigger on the root, one kinematic "bone" with a capsule (what webs hit), and the web
// that covers it when caught, hidden.
inline Json enemyObject(const EnemyPlan& e) {
    Json fields = {{"web", e.name + "/Body/Web"}};
    fields.update(e.fields);
    Json children = Json::array({{{"name", "Body"},
                                  {"position", Json::array({0, 1, 0})},
                                  {"layer", "Enemy"},
                                  {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                                              {{"type", "CapsuleCollider"},
                                                               {"fields", {{"radius", 0.4}, {"height", 1.8}}}}})},
                                  {"children", Json::array({{{"name", "Web"},
                                                             {"active", false},
                                                             {"components", Json::array({{{"type", "SpriteRenderer"}},
                                                                                         {{"type", "WebEnemy"}}})}}})}}});
    for (const Json& c : e.children) children.push_back(c);
    Json components = Json::array({{{"type", e.type}, {"fields", fields}}});
    for (const Json& c : e.components) components.push_back(c);
    return {{"id", e.name},
            {"name", e.name},
            {"position", vec(e.position)},
            {"layer", "Enemy"},
            {"components", components},
            {"children", children}};
}

// Points in visiting order; every point after the first has a landing marker at its root and a
// crosshair 3 metres above it.
inline Json pointObject(int index, const PointPlan& p) {
    Json children = Json::array({{{"name", "Landing"}, {"components", Json::array({{{"type", "StartCharacterPosition"}}})}}});
    if (index > 0)
        children.push_back({{"name", "Crosshair"},
                            {"position", Json::array({0, 3, 0})},
                            {"components", Json::array({{{"type", "JumpCrosshair"}}})}});
    for (const EnemyPlan& e : p.enemies) {
        EnemyPlan local = e;
        local.position = e.position - p.position;
        children.push_back(enemyObject(local));
    }
    return {{"id", "point" + std::to_string(index)},
            {"name", "Point" + std::to_string(index)},
            {"position", vec(p.position)},
            {"components", Json::array({{{"type", "GamePoint"}}})},
            {"children", children}};
}

struct LevelPlan {
    std::vector<PointPlan> points{PointPlan{{}, {EnemyPlan{"EnemyA"}}}, PointPlan{{0, 0, 20}, {}}};
    Json config = Json::object();  // ConfigWebFighting fields beyond the defaults
    bool isGameStart = true;
    int keysHeld = 0;              // the key panel's count (it reads the save on enable)
    Json extraObjects = Json::array();
    // Runs on the loaded scene before it comes alive (to hand templates to its components).
    std::function<void(silk::Scene&)> prepare;
};

inline Json plainWeb() {
    return {{"webElementType", "Default"}, {"numberInSaveData", 0}, {"webColor", Json::array({1, 1, 1, 1})}};
}

inline std::string levelScene(const LevelPlan& plan) {
    Json config = {{"webElements", Json::array({plainWeb()})}, {"enemiesWebBreakTimer", 5}};
    config.update(plan.config);
    Json refs = Json::array();
    for (size_t i = 0; i < plan.points.size(); ++i) refs.push_back("point" + std::to_string(i));

    Json objects = Json::array({
        gametest::analyticsObject(),
        gametest::globalObject(plan.isGameStart),
        {{"name", "Config"}, {"components", Json::array({{{"type", "ConfigWebFighting"}, {"fields", config}}})}},
        {{"name", "References"}, {"components", Json::array({{{"type", "SceneReferences"}, {"fields", {{"gamePoints", refs}}}}})}},
        {{"name", "Tips"}, {"components", Json::array({{{"type", "EnemiesTipsManager"}, {"fields", {{"tipEvade", "evadeTip"}, {"_tipfly", "flyTip"}}}}})},
         {"children", Json::array({{{"id", "evadeTip"}, {"name", "Evade"}, {"active", false}},
                                   {{"id", "flyTip"}, {"name", "Fly"}, {"active", false}}})}},
        {{"name", "Flow"},
         {"components", Json::array({{{"type", "WinLoseManagerWebFighting"},
                                      {"fields", {{"_playScreen", "play"}, {"_winScreen", "win"}, {"_loseScreen", "lose"}, {"_confetti", "confetti"}}}}})}},
        gametest::playScreenObject(),
        gametest::winScreenObject(),
        gametest::hiddenObject("chests", "ChestsScreen"),
        gametest::hiddenObject("lose", "LoseScreen"),
        gametest::hiddenObject("confetti", "Confetti"),
        {{"name", "MainCamera"}, {"position", Json::array({0, 2, -6})}, {"components", Json::array({{{"type", "Camera"}, {"fields", {{"main", true}}}}})}},
        {{"name", "Ground"}, {"position", Json::array({0, -0.5, 10})}, {"layer", "Ground"}, {"tag", "Ground"},
         {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Json::array({40, 1, 80})}}}}})}},
        {{"id", "hero"}, {"name", "Hero"}, {"layer", "Player"},
         {"components", Json::array({
             {{"type", "CharacterShootingWebFighting"},
              {"fields", {{"_rightHand", "hero/RightHand"}, {"_propsThrowPosition", "hero/ThrowPosition"},
                          {"_webShootLayerMask", Json::array({"Enemy", "Ground", "Walls", "Prop"})}}}},
             {{"type", "CharacterMovingWebFighting"},
              {"fields", {{"_characterShooting", "hero"}, {"_jumpAnimations", Json::array({"jump_flip"})},
                          {"_jumpAnimationsSpeed", Json::array({1.2})}, {"_defaultJumpClip", "jump"}}}}})},
         {"children", Json::array({{{"name", "RightHand"}, {"position", Json::array({0.3, 1.2, 0.2})}},
                                   {{"name", "ThrowPosition"}, {"position", Json::array({0.5, 1.5, 0.6})}},
                                   {{"name", "Center"}, {"position", Json::array({0, 1, 0})},
                                    {"components", Json::array({{{"type", "WebShootingCharacterCenter"}}})}}})}},
    });
    for (size_t i = 0; i < plan.points.size(); ++i) objects.push_back(pointObject(static_cast<int>(i), plan.points[i]));
    for (const Json& o : plan.extraObjects) objects.push_back(o);
    return Json{{"objects", objects}}.dump();
}

// The web controller: the shooter and its rope on the root, the two ends (the second hidden until
// shot), both sharing one record of what they stuck to.
inline const char* kWebController = R"({"root": {"id": "root", "name": "WebController",
  "components": [
    {"type": "WebShooter", "fields": {"webProjectile1": "root/End1", "webProjectile2": "root/End2",
       "_startWebPosition": "root", "_lr": "root", "_quality": 8, "_velocity": 20, "_waveCount": 2,
       "_waveHeight": 0.3, "_affectCurve": [[0, 1], [1, 1]], "_fireFx": "root/FireFx"}},
    {"type": "LineRenderer"},
    {"type": "WebProjectilesRigidbodies"}],
  "children": [
    {"name": "FireFx", "active": false, "components": [{"type": "ParticleSystem", "fields": {"shape": "Line"}}]},
    {"name": "End1", "layer": "Web", "components": [
       {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
       {"type": "SphereCollider", "fields": {"radius": 0.1}},
       {"type": "WebProjectile", "fields": {"_rb": "root/End1", "_collider": "root/End1",
          "_webProjectilesRigidbodies": "root", "_webShooter": "root"}}]},
    {"name": "End2", "layer": "Web", "active": false, "components": [
       {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
       {"type": "SphereCollider", "fields": {"radius": 0.1}},
       {"type": "WebProjectile", "fields": {"_rb": "root/End2", "_collider": "root/End2",
          "_webProjectilesRigidbodies": "root", "_webShooter": "root"}}]}]}})";

inline const char* kWebMark = R"({"root": {"name": "WebMark", "components": [{"type": "SpriteRenderer"}]}})";

class FightTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        controller_ = loadTemplate(kWebController, "web_controller.json");
        mark_ = loadTemplate(kWebMark, "web_mark.json");
        // Templates are read in place: the mark goes into the controller's ends before any copy.
        for (WebProjectile* end : controller_->getComponentsInChildren<WebProjectile>(true))
            end->_webSprite = {"web_mark.json", mark_.get()};
    }

    std::unique_ptr<silk::GameObject> loadTemplate(const char* text, const char* name) {
        silk::LoadReport report;
        auto proto = silk::loadTemplateText(text, name, report);
        EXPECT_TRUE(proto) << report.summary();
        return proto;
    }

    // Builds the level, hands the hero his web controller and runs the first frame.
    void open(const LevelPlan& plan = {}) {
        SaveData::globalKeysForChestsCount = plan.keysHeld;
        attach(levelScene(plan), "Level", [&](silk::Scene& scene) {
            // The hero's template goes in before the scene comes alive, as a scene file would have it.
            scene.find("Hero")->getComponent<CharacterShootingWebFighting>()->_webControllPrefab = {"web_controller.json",
                                                                                                 controller_.get()};
            if (plan.prepare) plan.prepare(scene);
        });
        hero = find<CharacterShootingWebFighting>(*world, "Hero");
        moving = find<CharacterMovingWebFighting>(*world, "Hero");
        flow = find<WinLoseManagerWebFighting>(*world, "Flow");
        config = find<ConfigWebFighting>(*world, "Config");
        ASSERT_TRUE(hero && moving && flow && config && global);
        frames(*world, 1);
    }

    EnemyWebFighting* enemy(const std::string& name) const {
        for (EnemyWebFighting* e : world->findObjectsOfType<EnemyWebFighting>(true))
            if (e->gameObject().name() == name) return e;
        return nullptr;
    }
    GamePoint* point(int index) const { return find<GamePoint>(*world, "Point" + std::to_string(index)); }

    // A tap on the body of an enemy.
    void tapEnemy(const std::string& name) { tapAt(enemy(name)->transform().position() + silk::Vector3{0, 1, 0}); }
    // Taps, then steps until the hero may shoot again (or `seconds` pass); whether he may.
    bool shoot(silk::Vector3 target, double seconds = 3.0) {
        tapAt(target);
        frames(*world, 3);
        return runUntil(*world, seconds, [&] { return hero->canShoot; });
    }

    // Templates outlive the world that copies them: the world goes in TearDown.
    std::unique_ptr<silk::GameObject> controller_, mark_;
    CharacterShootingWebFighting* hero = nullptr;
    CharacterMovingWebFighting* moving = nullptr;
    WinLoseManagerWebFighting* flow = nullptr;
    ConfigWebFighting* config = nullptr;
};

}  // namespace fighttest
