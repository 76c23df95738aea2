// The start screen and the hints: the start screen holds the first point back until its tap, the
// hints stay up until the player's next tap in play, and the enemy hint follows the nearest enemy.

#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/screens/start_screen.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::PointPlan;
using silk::Vector3;

// Carries no field values, so the component runs on its defaults. The first test finds the object
// by this name.
const Json kStartScreen = {{"name", "StartScreen"}, {"components", Json::array({{{"type", "StartScreen"}}})}};

using Tips = FightTest;

TEST_F(Tips, StartScreenHoldsTheFirstPointUntilItsTap) {
    LevelPlan plan;
    plan.isGameStart = false;  // an offer screen is still up
    plan.extraObjects = Json::array({kStartScreen});
    open(plan);
    auto* screen = find<StartScreen>(*world, "StartScreen");
    int started = 0;
    // The listener holds started and screen by reference, so no frame may run the event after this
    // test body ends.
    [[maybe_unused]] auto connection = screen->startEvent.addListener([&] {
        ++started;
        // Closing the screen is left to the listener, as the point is expected to wake once the
        // event has fired.
        screen->gameObject().setActive(false);
    });
    // A full second without a tap gives the point and its enemy ample frames to wake if nothing
    // held them back.
    runFor(*world, 1.0);
    EXPECT_FALSE(point(0)->_isActivated);
    EXPECT_FALSE(enemy("EnemyA")->_isActivated);

    silk::Input::of(*world).script().tap(540, 960);
    runFor(*world, 0.5);
    EXPECT_EQ(started, 0) << "no start while the game is held";

    global->isGameStart = true;
    // The same tap as before, so isGameStart is the only thing that differs between no start and a
    // start.
    silk::Input::of(*world).script().tap(540, 960);
    runFor(*world, 0.1);
    // Exactly one: the tap made during the hold is not kept and counted later.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(point(0)->_isActivated);
    EXPECT_TRUE(enemy("EnemyA")->_isActivated);
}

TEST_F(Tips, EmptyFirstPointIsClearedUnderTheStartScreenWithoutTheJumpHint) {
    LevelPlan plan;
    // With no enemies the point has nothing left to beat, so it completes without a shot.
    plan.points[0].enemies.clear();
    plan.extraObjects = Json::array({kStartScreen});
    open(plan);
    frames(*world, 2);
    EXPECT_TRUE(point(0)->_isComplited);
    // The jump itself goes ahead, so the absent hint below cannot be put down to a hero who never
    // jumped.
    EXPECT_TRUE(hero->isJumping);
    EXPECT_FALSE(shown("Tips/Fly")) << "no jump hint while the start screen is up";
}

TEST_F(Tips, HintsStayUpUntilTheNextTapInPlay) {
    open();
    auto* tips = find<EnemiesTipsManager>(*world, "Tips");
    // A direct call brings the enemy down instead of webs, because shooting takes taps and a tap
    // in play hides the hint.
    enemy("EnemyA")->EnableRagdoll(false, true);
    frames(*world, 2);
    EXPECT_TRUE(shown("Tips/Fly")) << "the jump hint comes with the crosshair";

    global->isGameStart = false;
    silk::Input::of(*world).script().tap(540, 1850);
    frames(*world, 3);
    EXPECT_TRUE(shown("Tips/Fly"));
    global->isGameStart = true;
    silk::Input::of(*world).script().tap(540, 1850);
    frames(*world, 3);
    EXPECT_FALSE(shown("Tips/Fly"));

    // The boss hint and banner come once a level.
    tips->_tipBoss = world->createObject("BossTip");
    tips->_bossTask = world->createObject("Banner");
    // Both start switched off, so finding them on afterwards can only be the work of
    // ActivateBossTip.
    tips->_tipBoss->setActive(false);
    tips->_bossTask->setActive(false);
    tips->ActivateBossTip();
    EXPECT_TRUE(tips->_tipBoss->activeSelf());
    EXPECT_TRUE(tips->_bossTask->activeSelf());
    // Switched off by hand so that a second call would show: if it acted again, the tip would be
    // back on.
    tips->_tipBoss->setActive(false);
    tips->ActivateBossTip();
    EXPECT_FALSE(tips->_tipBoss->activeSelf());
}

TEST_F(Tips, EnemyHintPointsAtTheNearestEnemyUntilTheFirstTap) {
    silk::RenderSystem::of(*world);  // lays the interface out every frame, as the game does
    LevelPlan plan;
    // The nearest enemy stands at the next point: the hint picks it all the same.
    plan.points[1].enemies = {EnemyPlan{"Near", {1, 0, 4}, {{"_stay", true}}}};
    plan.points[0].enemies[0].fields = {{"_stay", true}};
    // Hand starts inactive, so seeing it later proves the hint switched it on.
    const Json canvas = {{"name", "Canvas"}, {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
                         {"children", Json::array({{{"name", "EnemyHint"},
                                                    {"components", Json::array({{{"type", "RectTransform"}, {"fields", {{"sizeDelta", Json::array({10, 10})}}}},
                                                                                {{"type", "TipEnemy"}}})},
                                                    {"children", Json::array({{{"name", "Hand"}, {"active", false}}})}}})}};
    plan.extraObjects = Json::array({canvas});
    open(plan);
    frames(*world, 3);
    EXPECT_TRUE(shown("Canvas/EnemyHint/Hand"));
    const auto* hint = find<silk::ui::RectTransform>(*world, "Canvas/EnemyHint");
    // The target is the enemy's web object, not its root, projected through the main camera; only
    // x and y are compared.
    const Vector3 web = enemy("Near")->web->transform().position();
    const Vector3 expected = silk::CameraComponent::findMain(*world)->worldToScreenPoint(web);
    EXPECT_NEAR(hint->screenCenter().x, expected.x, 1.0f);
    EXPECT_NEAR(hint->screenCenter().y, expected.y, 1.0f);

    silk::Input::of(*world).script().tap(540, 1850);
    frames(*world, 3);
    // Checks the parent this time, so hiding Hand alone would not pass.
    EXPECT_FALSE(shown("Canvas/EnemyHint"));
}

}  // namespace
