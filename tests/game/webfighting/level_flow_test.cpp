// The level around the points: the start report, a cleared point sending the hero on, the win with
// its timing, reports and screens, the loss and its guard against a second fatal hit, the retry, and
// the enemy speed that follows the player's results.

#include "engine/physics/components/rigidbody.h"
#include "game/core/save/dotnet_time.h"

#include "game/screens/keys_count_panel.h"
#include "game/webfighting/flow/jump_crosshair.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::PointPlan;
using silk::Vector3;

// The enemy of point 0 falls at once: the level goes on without any shooting.
void kill(EnemyWebFighting* e) { e->EnableRagdoll(false, true); }

TEST_F(FightTest, StartIsReportedBeforeTheFirstFrame) {
    SaveData::globalLevelNumber = 7;
    open();
    EXPECT_TRUE(log.contains("[GA EVENT] - level 7 started"));
    EXPECT_EQ(levelRecords(), std::vector<std::string>{"start 7"});
}

TEST_F(FightTest, ClearedPointShowsTheCrosshairAndTheTapSwingsTheHeroOver) {
    open();
    EnemyWebFighting* a = enemy("EnemyA");
    EXPECT_TRUE(point(0)->_isActivated) << "no start screen: the first point starts at once";
    EXPECT_TRUE(a->_isActivated);
    silk::GameObject* crosshair = &point(1)->jumpCrosshair->gameObject();
    EXPECT_FALSE(crosshair->activeSelf()) << "hidden until the hero is about to jump there";

    kill(a);
    frames(*world, 2);
    EXPECT_TRUE(point(0)->_isComplited);
    EXPECT_FALSE(hero->enabled()) << "taps go to the jump now, not to webs";
    EXPECT_TRUE(hero->isJumping);
    EXPECT_TRUE(crosshair->activeSelf()) << "from the first point the crosshair comes at once";

    // Nothing happens without a tap, nor with one while a screen holds the game.
    runFor(*world, 2.0);
    global->isGameStart = false;
    tapAt({0, 1, 8});
    runFor(*world, 1.0);
    EXPECT_TRUE(crosshair->activeSelf());
    EXPECT_EQ(moving->currentGamePointNumber, 0);

    global->isGameStart = true;
    tapAt({0, 1, 8});
    ASSERT_TRUE(runUntil(*world, 0.2, [&] { return !crosshair->activeSelf(); }));
    const double tapped = world->clock().time;
    // 0.8 s turning, 0.8 s on the web, 1 s across (the landing 0.8 s in), 1 s before control returns.
    EXPECT_TRUE(runUntil(*world, 4.0, [&] { return moving->currentGamePointNumber == 1; }));
    EXPECT_NEAR(world->clock().time - tapped, 0.8 + 0.8 + 0.5 + 0.3 + 1.0, 0.05);
    EXPECT_EQ(moving->currentGamePoint.get(), point(1));
    EXPECT_NEAR((moving->transform().position() - Vector3{0, 0, 20}).length(), 0, 1e-3f);
    EXPECT_FALSE(hero->isJumping);
    EXPECT_TRUE(hero->enabled());
    EXPECT_TRUE(hero->canShoot);
}

TEST_F(FightTest, SwingRisesAboveTheHigherOfHeroAndLanding) {
    struct Case {
        float landingY;
        float peak;  // highest y on the way
    };
    // Landing lower than the hero: 2 above where he is; level or higher: 3 above the landing.
    for (Case c : {Case{-4, 2}, Case{0, 3}, Case{5, 8}}) {
        SCOPED_TRACE(c.landingY);
        restart();
        LevelPlan plan;
        plan.points[1].position = {0, c.landingY, 20};
        open(plan);
        kill(enemy("EnemyA"));
        frames(*world, 2);
        tapAt({0, 1, 8});
        float peak = -100;
        runUntil(*world, 5.0, [&] {
            peak = std::max(peak, moving->transform().position().y);
            return moving->currentGamePointNumber == 1;
        });
        EXPECT_NEAR(peak, c.peak, 0.05f);
        EXPECT_NEAR(moving->transform().position().y, c.landingY, 1e-3f);
    }
}

TEST_F(FightTest, LastPointWinsWithTheReportsAndTheWinScreenFiveSecondsLater) {
    SaveData::globalElementsForRvOpened = {false, true, true, false, false, false};
    LevelPlan plan;
    plan.points = {PointPlan{{}, {EnemyPlan{"EnemyA"}}}};
    Json trial = fighttest::plainWeb();
    trial["webElementType"] = "Fire";
    trial["numberInSaveData"] = 2;
    trial["rvTry"] = true;
    plan.config = {{"webElements", Json::array({fighttest::plainWeb(), trial})}};
    open(plan);

    kill(enemy("EnemyA"));
    ASSERT_TRUE(runUntil(*world, 0.2, [&] { return flow->winning(); }));
    const double won = world->clock().time;
    EXPECT_FALSE(hero->enabled());
    EXPECT_TRUE(shown("PlayScreen"));

    runFor(*world, 2.0);
    EXPECT_FALSE(shown("PlayScreen"));
    EXPECT_TRUE(shown("Confetti"));
    EXPECT_TRUE(log.contains("[GA EVENT] - level 1 completed"));
    EXPECT_TRUE(log.contains("[GA EVENT] - level_complete_1"));
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 1", "complete 1"}));

    runUntil(*world, 3.5, [&] { return winShown(); });
    EXPECT_NEAR(world->clock().time - won, 5.0, 0.05);
    EXPECT_FALSE(chestsShown());
    EXPECT_EQ(SaveData::globalElementsForRvOpened, (std::vector<bool>{false, true, false, false, false, false}))
        << "the trial web closes; one opened for good stays";
    EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, 0.2f);
}

TEST_F(FightTest, ThreeKeysOpenTheChestsScreenInsteadOfTheWinScreen) {
    for (int keys : {2, 3}) {
        SCOPED_TRACE(keys);
        restart();
        LevelPlan plan;
        plan.points = {PointPlan{}};  // no enemies: won as soon as the level starts
        plan.keysHeld = keys;
        open(plan);
        runFor(*world, 5.2);
        EXPECT_EQ(chestsShown(), keys == 3);
        EXPECT_EQ(winShown(), keys == 2);
    }
}

TEST_F(FightTest, CompletionLineCountsWholeDaysSinceTheFirstLaunch) {
    struct Case {
        double days;
        const char* line;
    };
    const std::int64_t day = dotnet::kTicksPerSecond * 86400;
    for (Case c : {Case{2.0 + 23.0 / 24, "[GA EVENT] - level_complete_1"}, Case{3.0, "[GA EVENT] - level_complete_1_day3"}}) {
        SCOPED_TRACE(c.days);
        restart();
        // A little more than asked, so the seconds the test itself takes cannot tip it over.
        SaveData::globalFirstLaunchDate = dotnet::dateTimeNowLocal() - static_cast<std::int64_t>(c.days * day) - dotnet::kTicksPerSecond;
        LevelPlan plan;
        plan.points = {PointPlan{}};
        open(plan);
        runFor(*world, 2.1);
        EXPECT_EQ(log.count("level_complete_1"), 1);
        EXPECT_TRUE(log.contains(c.line));
    }
}

// An enemy 6 metres ahead walking at 2 m/s (the top speed) reaches attack distance (2 m) in 2 seconds.
LevelPlan walkerLevel() {
    LevelPlan plan;
    plan.points[0].enemies[0].position = {0, 0, 6};
    plan.config = {{"enemiesMovementSpeed", 2}};
    return plan;
}

TEST_F(FightTest, EnemyReachingTheHeroLosesTheLevelOneSecondLater) {
    open(walkerLevel());
    EnemyWebFighting* a = enemy("EnemyA");
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return a->_isAttacked; }));
    const double punched = world->clock().time;
    EXPECT_NEAR(Vector3::distance(a->transform().position(), hero->transform().position()), 2.0f, 0.1f);
    EXPECT_FALSE(hero->enabled());
    EXPECT_TRUE(log.contains("[GA EVENT] - level 1 failed"));
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 1", "fail 1"}));

    runUntil(*world, 1.5, [&] { return loseShown(); });
    EXPECT_NEAR(world->clock().time - punched, 1.0, 0.05);
    EXPECT_FALSE(shown("PlayScreen"));
    EXPECT_TRUE(hero->_isDead);
    EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, -0.35f);
    const Vector3 stoodAt = a->transform().position();
    runFor(*world, 1.0);
    EXPECT_EQ(a->transform().position(), stoodAt) << "a punching enemy stays where it is";
}

TEST_F(FightTest, FurtherFatalHitsDuringALossAreIgnoredSoRetryLeavesTheSpeedAsItWas) {
    SaveData::globalEnemiesDopSpeed = 0.4f;
    LevelPlan plan = walkerLevel();
    plan.points[0].enemies.push_back(EnemyPlan{"EnemyB", {1.5f, 0, 6}});
    open(plan);
    // Both walkers arrive within a frame or two of each other; a bullet lands on top of it.
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return enemy("EnemyA")->_isAttacked && enemy("EnemyB")->_isAttacked; }));
    flow->Lose(0);
    runFor(*world, 1.5);
    ASSERT_TRUE(loseShown());
    flow->Lose(1);
    runFor(*world, 1.5);
    EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, 0.4f - 0.35f) << "one loss, one speed step";
    EXPECT_EQ(log.count("Lose ignored"), 1) << "said once, not per call";
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 1", "fail 1"}));

    flow->Retry();
    EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, 0.4f);
}

TEST_F(FightTest, RetryBringsTheLevelBackWhereItWas) {
    LevelPlan plan = walkerLevel();
    plan.points[0].enemies.push_back(EnemyPlan{"Dead", {-2, 0, 9}});
    open(plan);
    EnemyWebFighting* a = enemy("EnemyA");
    kill(enemy("Dead"));
    const Vector3 start{0, 0, 6};  // where it stood before its first frame
    ASSERT_TRUE(runUntil(*world, 4.0, [&] { return loseShown(); }));
    global->isGameStart = false;  // the lose screen takes control while it is up

    flow->Retry();
    EXPECT_TRUE(global->isGameStart);
    EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, 0.0f);
    EXPECT_TRUE(shown("PlayScreen"));
    EXPECT_FALSE(loseShown());
    EXPECT_TRUE(hero->enabled());
    EXPECT_FALSE(hero->_isDead);
    EXPECT_TRUE(hero->canShoot);
    EXPECT_EQ(hero->shotCount, 0);
    EXPECT_EQ(a->transform().position(), start);
    EXPECT_FALSE(a->_isAttacked);
    EXPECT_FLOAT_EQ(a->_movementSpeed, 2.0f);
    EXPECT_TRUE(enemy("Dead")->isDead) << "the dead stay dead";

    // The level plays on: the walker comes again and the loss counts again.
    EXPECT_TRUE(runUntil(*world, 3.0, [&] { return a->_isAttacked; }));
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 1", "fail 1", "fail 1"}));
}

TEST_F(FightTest, LastEnemyFallingAfterTheLossWinsOnceThePlayerResumes) {
    LevelPlan plan = walkerLevel();
    plan.points = {PointPlan{{}, {EnemyPlan{"EnemyA", {0, 0, 6}}}}};
    open(plan);
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return flow->losing(); }));
    kill(enemy("EnemyA"));  // a prop already on its way knocks it down
    runFor(*world, 6.0);
    EXPECT_TRUE(loseShown());
    EXPECT_FALSE(winShown()) << "a beaten hero does not win behind the lose screen";

    flow->Retry();
    EXPECT_TRUE(flow->winning()) << "nothing is left to fight";
    runFor(*world, 5.1);
    EXPECT_TRUE(winShown());
    EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, 0.2f) << "the loss undone, the win counted";
}

TEST_F(FightTest, EnemySpeedFollowsTheStoredExtraWithinItsBounds) {
    struct Case {
        float extra, speed;
    };
    // Ten wins from 0 store 2.0 (walking at the cap of 2); a loss then stores 1.65, still at the cap.
    for (Case c : {Case{0, 1}, Case{0.5f, 1.5f}, Case{2.0f, 2}, Case{1.65f, 2}, Case{-0.35f, 0.65f}, Case{-1, 0.3f}}) {
        SCOPED_TRACE(c.extra);
        restart();
        SaveData::globalEnemiesDopSpeed = c.extra;
        open();
        EXPECT_FLOAT_EQ(config->enemiesMovementSpeed, c.speed);
        EXPECT_FLOAT_EQ(enemy("EnemyA")->_movementSpeed, c.speed) << "enemies read the adapted speed";
        EXPECT_FLOAT_EQ(SaveData::globalEnemiesDopSpeed, c.extra) << "the stored extra is never clamped";
    }
}

}  // namespace
