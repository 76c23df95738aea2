// The boss: a tap on it shoots a catching web that hurts it, a thrown crate hurts it more, the two
// health bars follow the health (the white one 0.3 seconds late), and when the health is gone it falls
// and its point is cleared. It walks at the hero like an unarmed enemy, stops when it walks too slowly
// and breaks free again, and a resumed level puts it back where it started with its health as it was.

#include "engine/anim/animator.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/ui/slider.h"
#include "game/webfighting/enemies/boss_hp_web_fighting.h"
#include "game/webfighting/enemies/boss_web_fighting.h"
#include "game/webfighting/props/box.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/interface/tip_boss.h"
#include "game/webfighting/webs/web_catch.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::PointPlan;
using silk::Vector3;

// A boss: the fixture's enemy body, an animator with the boss's controller (for its walking flag),
// its health on the root and the two bars under a hidden canvas.
EnemyPlan bossAt(Vector3 at, Json fields = Json::object()) {
    EnemyPlan boss{"Boss", at, {{"_bossHp", "Boss"}}};
    if (fields.is_object()) boss.fields.update(fields);
    boss.type = "BossWebFighting";
    boss.components = Json::array({{{"type", "BossHpWebFighting"},
                                    {"fields", {{"_bossWebFighting", "Boss"}, {"_hpCanvas", "Boss/Hp"},
                                                {"_sliderRed", "Boss/Hp/Red"}, {"_sliderWhite", "Boss/Hp/White"}}}}});
    Json bar = {{"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Slider"}}})}};
    Json red = bar, white = bar;
    red["name"] = "Red";
    white["name"] = "White";
    boss.children = Json::array({{{"name", "Figure"}, {"components", Json::array({{{"type", "Animator"},
                                                                                  {"fields", {{"controller", "boss"}, {"rig", "boss"}}}}})}},
                                 {{"name", "Hp"}, {"active", false}, {"components", Json::array({{{"type", "RectTransform"}}})},
                                  {"children", Json::array({red, white})}}});
    return boss;
}

// A crate that can be pulled and thrown, with pieces to break into.
Json crateAt(const std::string& name, Vector3 at) {
    return {{"id", name}, {"name", name}, {"tag", "Prop"}, {"layer", "Prop"}, {"position", fighttest::vec(at)},
            {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"mass", 5}}}},
                                        {{"type", "BoxCollider"}},
                                        {{"type", "Box"}, {"fields", {{"_rigidbody", name}, {"_collider", name},
                                                                      {"_solidBox", name + "/Solid"}, {"_brokenBox", name + "/Broken"}}}}})},
            {"children", Json::array({{{"name", "Solid"}}, {{"name", "Broken"}, {"active", false}}})}};
}

const char* kCatchingWeb = R"({"root": {"id": "web", "name": "CatchingWeb", "layer": "Web", "components": [
  {"type": "Rigidbody", "fields": {"useGravity": false, "collisionDetectionMode": "ContinuousDynamic"}},
  {"type": "SphereCollider", "fields": {"radius": 0.2}},
  {"type": "SpriteRenderer"},
  {"type": "WebCatch", "fields": {"_rb": "web", "_webSprite": "web"}}]}})";

class Boss : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        catching_ = loadTemplate(kCatchingWeb, "web_catch.json");
    }
    // A level whose first point holds the boss (and whatever `more` adds), and an empty second point.
    void openWithBoss(Json config, Json fields = Json::object(), Json more = Json::array(), Vector3 at = {0, 0, 12}) {
        LevelPlan plan;
        plan.points[0].enemies = {bossAt(at, fields)};
        plan.config = std::move(config);
        plan.extraObjects = std::move(more);
        open(plan);
        hero->_webPrefab = {"web_catch.json", catching_.get()};
        boss = static_cast<BossWebFighting*>(enemy("Boss"));
        hp = boss ? boss->getComponent<BossHpWebFighting>() : nullptr;
        ASSERT_TRUE(boss && hp);
    }
    float red() const { return hp->_sliderRed->value(); }
    float white() const { return hp->_sliderWhite->value(); }
    Vector3 bossBody() const { return boss->transform().position() + Vector3{0, 1, 0}; }
    // Taps the boss and steps until its health changes (or `seconds` pass).
    bool webTheBoss(double seconds = 2.0) {
        const int before = hp->_hp;
        tapAt(bossBody());
        return runUntil(*world, seconds, [&] { return hp->_hp != before; });
    }

    std::unique_ptr<silk::GameObject> catching_;
    BossWebFighting* boss = nullptr;
    BossHpWebFighting* hp = nullptr;
};

TEST_F(Boss, CatchingWebsTakeWebDamageAndTheWhiteBarFollowsLater) {
    ASSERT_NO_FATAL_FAILURE(openWithBoss({{"bossesHp", 100}, {"bossesMovementSpeed", 0.2}}));
    EXPECT_EQ(hp->_hp, 100);
    EXPECT_EQ(hp->_sliderRed->maxValue(), 100);
    EXPECT_EQ(white(), 100);
    EXPECT_TRUE(boss->_isActivated);
    EXPECT_TRUE(shown("Point0/Boss/Hp")) << "the bars show once the boss starts";

    ASSERT_TRUE(webTheBoss());
    EXPECT_EQ(hp->_hp, 95);
    EXPECT_EQ(red(), 95);
    EXPECT_EQ(white(), 100) << "the lost part shows for a moment";
    EXPECT_EQ(hero->shotCount, 0) << "a boss shot is no end of a web";
    EXPECT_TRUE(boss->web->activeSelf()) << "the web shows on the boss";
    EXPECT_FALSE(boss->isCatched) << "but does not hold it";
    EXPECT_TRUE(world->findObjectsOfType<WebCatch>().empty()) << "the catching web goes once it has hit";
    runFor(*world, 0.31);
    EXPECT_EQ(white(), 95);

    // Every element hurts the boss like the plain web; two hits inside 0.3 s leave both bars at the end.
    boss->DieFire({}, {});
    runFor(*world, 0.1);
    boss->DieBlackHole({});
    EXPECT_EQ(hp->_hp, 85);
    EXPECT_EQ(red(), 85);
    runFor(*world, 0.35);
    EXPECT_EQ(white(), 85);
    EXPECT_FALSE(boss->isDead);
}

TEST_F(Boss, ThrownCrateTakesPropDamageAndHidesTheThrowHint) {
    const Json tip = {{"id", "useTip"}, {"name", "UseTip"}, {"active", false}};
    ASSERT_NO_FATAL_FAILURE(openWithBoss({{"bossesHp", 120}, {"bossesMovementSpeed", 0.2}}, {}, Json::array({crateAt("Crate", {-2, 0.5, 5}), tip})));
    boss->tipUseObject = world->findByPath("UseTip");
    boss->tipUseObject->setActive(true);

    ASSERT_TRUE(webTheBoss());
    EXPECT_TRUE(shown("UseTip")) << "webs leave the hint up";

    tapAt(world->findByPath("Crate")->transform().position());
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return hero->_isPullingProp; }));
    tapAt(bossBody());
    ASSERT_TRUE(runUntil(*world, 4.0, [&] { return hp->_hp < 115; })) << "the crate reaches the boss";
    EXPECT_EQ(hp->_hp, 65);
    runFor(*world, 0.1);
    EXPECT_FALSE(shown("UseTip")) << "the first crate to hit hides the hint";
    EXPECT_FALSE(world->findByPath("Crate")->getComponent<Box>()) << "the crate broke on the boss";
}

TEST_F(Boss, DeathLeavesARagdollAndClearsThePoint) {
    ASSERT_NO_FATAL_FAILURE(openWithBoss(Json::object()));  // 2 health: one catching web is enough
    ASSERT_TRUE(webTheBoss());
    EXPECT_EQ(hp->_hp, -3);
    EXPECT_TRUE(boss->isDead);
    EXPECT_FALSE(shown("Point0/Boss/Hp"));
    EXPECT_FALSE(boss->animator->enabled());
    for (const auto& rb : boss->_rigidbodies) EXPECT_FALSE(rb->isKinematic());

    ASSERT_TRUE(runUntil(*world, 0.5, [&] { return point(0)->_isComplited; })) << "the boss counts as its point's enemy";
    boss->EnableRagdoll(true, true);  // a hit after death only repeats the death
    EXPECT_TRUE(boss->isDead);
    EXPECT_FALSE(shown("Point0/Boss/Hp"));
}

TEST_F(Boss, WalksAtTheHeroAndARetryPutsItBackWithItsHealthAsItWas) {
    ASSERT_NO_FATAL_FAILURE(openWithBoss({{"bossesHp", 100}, {"bossesMovementSpeed", 2}}, {}, Json::array(), {0, 0, 6}));
    ASSERT_TRUE(webTheBoss());
    const size_t controllersBefore = boss->webControllers.size();
    boss->webControllers.push_back(world->createObject("WebOnBoss"));
    EXPECT_TRUE(boss->animator->getFlag("walking"));
    ASSERT_TRUE(runUntil(*world, 5.0, [&] { return boss->_isAttacked; }));
    EXPECT_LE(Vector3::distance(boss->transform().position(), hero->transform().position()), 2.0f + 0.1f);
    EXPECT_EQ(boss->_movementSpeed, 0);
    ASSERT_TRUE(runUntil(*world, 1.5, [&] { return loseShown(); }));
    EXPECT_EQ(levelRecords().back(), "fail 1");

    global->isGameStart = true;
    flow->Retry();
    EXPECT_FALSE(boss->_isAttacked);
    EXPECT_EQ(boss->transform().position(), (Vector3{0, 0, 6}));
    EXPECT_EQ(boss->_movementSpeed, 2);
    EXPECT_FALSE(boss->web->activeSelf());
    frames(*world, 1);
    EXPECT_FALSE(world->findByPath("WebOnBoss")) << "webs on the boss go with the retry";
    EXPECT_EQ(boss->webControllers.size(), controllersBefore + 1) << "the list itself is never emptied";
    EXPECT_EQ(hp->_hp, 95) << "health is not given back";
}

TEST_F(Boss, TooSlowToWalkItIsCaughtAndFreeInTurn) {
    ASSERT_NO_FATAL_FAILURE(openWithBoss({{"bossesHp", 100}, {"bossesMovementSpeed", 0.05}, {"bossesWebBreakTimer", 1}}));
    EXPECT_TRUE(boss->isCatched) << "walking below 0.1 stops it on its first frame";
    const double caught = world->clock().time;
    boss->animator->setNumber("walkingSpeed", 0.5f);
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return !boss->isCatched; }));
    EXPECT_NEAR(world->clock().time - caught, 1.5, 0.03) << "free after the break timer and half a second";
    EXPECT_EQ(boss->animator->getNumber("walkingSpeed"), 1);
    frames(*world, 1);
    EXPECT_TRUE(boss->isCatched) << "and straight away stopped again";

    // A hit while it is held stops the break-free for good.
    ASSERT_TRUE(webTheBoss());
    runFor(*world, 3.0);
    EXPECT_TRUE(boss->isCatched);
}

TEST_F(Boss, BossHintSitsOnTheNearestCrateAndLeavesTheThrowHintWithTheBoss) {
    LevelPlan plan;
    plan.points[0].enemies = {bossAt({0, 0, 12})};
    plan.config = {{"bossesHp", 100}, {"bossesMovementSpeed", 0.2}};
    const Json tipBoss = {{"id", "tipBoss"}, {"name", "TipBoss"}, {"active", false},
                          {"components", Json::array({{{"type", "TipBoss"}, {"fields", {{"_useObjectsTip", "useTip"}}}}})}};
    plan.extraObjects = Json::array({crateAt("Far", {3, 0.5, 9}), crateAt("Near", {-2, 0.5, 4}), tipBoss,
                                     {{"id", "useTip"}, {"name", "UseTip"}, {"active", false}},
                                     {{"id", "banner"}, {"name", "Banner"}, {"active", false}}});
    open(plan);
    auto* tips = world->findObjectOfType<EnemiesTipsManager>();
    EXPECT_TRUE(tips->_bossTipActivated);
    // The boss started on the first frame, before this test could wire the hint: wire it and let the
    // boss start once more.
    tips->_tipBoss = world->findByPath("TipBoss");
    tips->_bossTask = world->findByPath("Banner");
    tips->_bossTipActivated = false;
    enemy("Boss")->Activate();
    frames(*world, 1);
    auto* tip = find<TipBoss>(*world, "TipBoss");
    ASSERT_TRUE(tip);
    EXPECT_TRUE(shown("TipBoss"));
    EXPECT_TRUE(shown("Banner"));
    EXPECT_EQ(tip->_closestProp.get(), world->findByPath("Near"));
    EXPECT_EQ(tip->_closestEnemyCenter.get(), enemy("Boss")->web.get());
    EXPECT_TRUE(shown("UseTip"));
    EXPECT_EQ(static_cast<BossWebFighting*>(enemy("Boss"))->tipUseObject.get(), world->findByPath("UseTip"));
}

}  // namespace
