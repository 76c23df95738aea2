// The end of a flying level: the hero reaches the villain waiting at the finish, the slow-motion kick
// knocks it down, the hero lands and stands, the level is reported, and the win screen (or the chests
// screen) opens 4.7 s of game time after the touch.

#include "engine/core/time.h"
#include "engine/render/components/particle_system.h"
#include "game/core/save/dotnet_time.h"

#include "game/core/save/save_data.h"
#include "tests/game/flying/fly_fixture.h"

namespace flytest {
namespace {

class Win : public FlyTest {
protected:
    // The villain waits at the finish 104 m down the street; a touch sends the hero after it.
    void openAtFinish(LevelPlan plan = {}) {
        plan.finishZ = 104;
        open(plan);
        hold(0.2);
    }
    // Runs until the hero has touched the villain; the game time then.
    double reachVillain() {
        EXPECT_TRUE(runUntil(*world, 15, [&] { return hero->_isKicked; }));
        return world->clock().time;
    }
    static void firstLaunchAgo(std::int64_t seconds) {
        SaveData::globalFirstLaunchDate =
            static_cast<std::int64_t>((dotnet::dateTimeTicks(dotnet::dateTimeNowLocal()) - seconds * dotnet::kTicksPerSecond) |
                                      (static_cast<std::uint64_t>(dotnet::DateKind::Local) << 62));
    }
};

TEST_F(Win, TheLevelStartIsReportedBeforeTheFirstFrame) {
    SaveData::globalLevelNumber = 6;
    open();
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 6"}));
    EXPECT_TRUE(log.contains("[GA EVENT] - level 6 started"));
}

TEST_F(Win, TheKickRunsInSlowMotionAndTheWinScreenOpensAfterFourPointSevenSeconds) {
    SaveData::globalLevelNumber = 6;
    firstLaunchAgo(3600);
    openAtFinish();
    // Swinging up on the last stretch: the villain rises with him, so it has a fall to make.
    ASSERT_TRUE(runUntil(*world, 10, [&] { return villain->transform().position().z - heroAt().z < 45; }));
    finger().press(540, 900);
    const double touched = reachVillain();
    ASSERT_GT(villain->transform().position().y, 3);
    silk::Animator& villainAnimator = *find<silk::Animator>(*world, "Villain/Model");
    EXPECT_EQ(win->_villainAnimator.get(), &villainAnimator);

    // Taken out of the player's hands, slowed down, and sent at the villain.
    EXPECT_FALSE(shown("PlayScreen"));
    EXPECT_FALSE(villain->enabled());
    EXPECT_FALSE(hero->enabled());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(silk::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(silk::Time::fixedDeltaTime(), 0.01f);
    EXPECT_TRUE(heroAnimator().isInState("kick") || heroAnimator().isInTransition());
    release();
    press();
    EXPECT_EQ(heroWeb().positionCount(), 1) << "touches do nothing now";
    release();

    // Half a second of game time later the villain is knocked away and falls.
    ASSERT_TRUE(runUntil(*world, 1, [&] { return world->findByPath("Villain/Board") == nullptr; }));
    EXPECT_NEAR(world->clock().time - touched, 0.5, 0.03);
    EXPECT_NE(world->findByPath("Board"), nullptr) << "the board is left at the scene's root";
    EXPECT_TRUE(find<silk::ParticleSystem>(*world, "Villain/Fx")->isPlaying());
    ASSERT_TRUE(runUntil(*world, 1, [&] { return silk::Time::timeScale() == 1; }));
    EXPECT_NEAR(world->clock().time - touched, 0.7, 0.03);
    EXPECT_FLOAT_EQ(silk::Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(hero->enabled());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(state(), CharacterStates::Falling);

    // The report comes a second later, the win screen three seconds after that.
    ASSERT_TRUE(runUntil(*world, 2, [&] { return shown("Confetti"); }));
    EXPECT_NEAR(world->clock().time - touched, 1.7, 0.03);
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 6", "complete 6"}));
    EXPECT_TRUE(log.contains("[GA EVENT] - level 6 completed"));
    EXPECT_TRUE(log.contains("[GA EVENT] - level_complete_6"));
    EXPECT_FALSE(log.contains("level_complete_6_day3"));
    EXPECT_FALSE(winShown());
    ASSERT_TRUE(runUntil(*world, 4, [&] { return winShown(); }));
    EXPECT_NEAR(world->clock().time - touched, 4.7, 0.03);
    EXPECT_FALSE(chestsShown());

    // The villain lies on the ground, knocked 20 m past the finish; the hero stands idle.
    const silk::Vector3 v = villain->transform().position();
    EXPECT_NEAR(v.z, 124, 0.01);
    EXPECT_NEAR(v.y, -0.5, 0.01);
    EXPECT_EQ(state(), CharacterStates::Idle);
    EXPECT_TRUE(body->isKinematic());
}

TEST_F(Win, TheDaysSinceTheFirstLaunchNameTheCompletionLine) {
    struct Case {
        std::int64_t secondsAgo;
        const char* line;
        bool day3;
    } cases[] = {
        {2 * 86400 + 23 * 3600, "[GA EVENT] - level_complete_11", false},
        {3 * 86400, "[GA EVENT] - level_complete_11_day3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        restart();
        SaveData::globalLevelNumber = 11;
        firstLaunchAgo(c.secondsAgo);
        openAtFinish();
        reachVillain();
        ASSERT_TRUE(runUntil(*world, 3, [&] { return shown("Confetti"); }));
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(log.contains("_day3"), c.day3);
        EXPECT_EQ(analytics.events(), std::vector<std::string>{}) << "the day line is only a log line";
    }
}

TEST_F(Win, ThreeKeysOpenTheChestsScreenInsteadOfTheWinScreen) {
    for (int keys : {2, 3}) {
        SCOPED_TRACE(keys);
        restart();
        LevelPlan plan;
        plan.keysHeld = keys;
        openAtFinish(plan);
        reachVillain();
        ASSERT_TRUE(runUntil(*world, 6, [&] { return winShown() || chestsShown(); }));
        EXPECT_EQ(chestsShown(), keys == 3);
        EXPECT_EQ(winShown(), keys == 2);
        EXPECT_FLOAT_EQ(silk::Time::timeScale(), 1);
    }
}

TEST_F(Win, AWebVillainWithNoGroundBelowIsKnockedAwayAndLeftInTheAir) {
    LevelPlan plan;
    plan.webVillain = true;
    plan.villainAt = {0, 2, 10};
    // No ground anywhere under the villain's knock: its ray finds nothing.
    plan.config = Json::object();
    plan.villainFields = {{"_raycastLayerMask", Json::array({"Ground"})}};
    openAtFinish(plan);
    WinCutscene& cutscene = *win;
    cutscene._raycastLayerMask = silk::Layers::of({"Water"});
    reachVillain();
    silk::Transform& model = world->findByPath("Villain/Model")->transform();
    const silk::Quaternion turned = silk::Quaternion::euler(0, 30, 0);
    model.setLocalRotation(turned);
    const float height = villain->transform().position().y;
    ASSERT_TRUE(runUntil(*world, 6, [&] { return winShown(); }));
    EXPECT_NE(world->findByPath("Villain/Board"), nullptr) << "it has no board to drop";
    EXPECT_FLOAT_EQ(villain->transform().position().y, height);
    EXPECT_LT(silk::Quaternion::angle(model.localRotation(), turned), 0.01f);
    EXPECT_NEAR(villain->transform().position().z, 124, 0.01);
    EXPECT_EQ(levelRecords().back(), "complete " + std::to_string(SaveData::globalLevelNumber));
}

}  // namespace
}  // namespace flytest
