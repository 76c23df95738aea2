// The roof fight: reaching the trigger takes the controls away and puts the hero on the roof facing
// the last drone; four webs win, the timer running out loses, and the retry comes back to the roof
// with the webs already fired still counted.

#include "engine/tween/tweens.h"
#include "game/core/save/dotnet_time.h"

#include "tests/game/climbing/climb_fixture.h"

namespace {

using climbtest::ClimbTest;
using climbtest::LevelPlan;

constexpr float kRoof = 12;  // the trigger, 5 m above the hero's start

class Roof : public ClimbTest {
protected:
    // Climbs into the trigger and waits for the roof phase.
    void reachTheRoof(LevelPlan plan = {}) {
        // Overrides whatever height the caller's plan holds, so the tests of this fixture share
        // one distance to climb.
        plan.roofHeight = kRoof;
        open(plan);
        health->SetGameStart();
        stick(0, 1);
        // The climb of 5 m at 5 m/s takes about a second. _isHandled marks the frame in which the
        // trigger was reached, the zero point for jumpSeconds.
        ASSERT_TRUE(runUntil(*world, 3, [&] { return roof->_isHandled; }));
        letGo();
        const double reached = world->clock().time;
        // _canShoot is the end of the jump. Tests may tap as soon as reachTheRoof returns.
        ASSERT_TRUE(runUntil(*world, 2.5, [&] { return roof->_canShoot; }));
        jumpSeconds = world->clock().time - reached;
    }
    // One tap, then long enough for its web to count.
    void web() {
        tap();
        runFor(*world, 0.5);
    }
    // The path must name an existing object, as the result is used without a check.
    silk::Vector3 at(const std::string& path) const { return world->findByPath(path)->transform().position(); }

    double jumpSeconds = 0;  // from the trigger to the first web allowed
};

TEST_F(Roof, ReachingTheTriggerTakesTheControlsAndPutsHimOnTheRoof) {
    LevelPlan plan;
    // The fourth field makes Spare inactive. It stands last in the list, so choosing simply the
    // last drone would pick it instead of DroneB.
    plan.drones = {{"DroneA", {-2.5f, 2, 0}}, {"DroneB", {2.5f, 1, 0}}, {"Spare", {0, 3, 0}, false, false}};
    reachTheRoof(plan);
    EXPECT_EQ(roof->_currentEnemy.get(), drone("DroneB")) << "the last active drone";
    // The four parts add up to 1.9 s. The start and the end are both seen only on frame
    // boundaries, hence the tolerance of one and a half frames.
    EXPECT_NEAR(jumpSeconds, 0.9 + 0.35 + 0.15 + 0.5, 1.5 * climbtest::kFrame);
    EXPECT_FALSE(hero->enabled());
    EXPECT_FALSE(health->enabled()) << "the countdown stops";
    EXPECT_FALSE(group->enabled());
    EXPECT_FALSE(find<CameraClimbing>(*world, "MainCamera")->enabled());
    EXPECT_TRUE(body()->isKinematic());
    EXPECT_FALSE(collider()->enabled());
    EXPECT_FALSE(shown("Canvas/PlayScreen"));
    EXPECT_TRUE(shown("Canvas/RoofTip"));
    EXPECT_TRUE(shown("Roof/Aim"));
    EXPECT_NEAR(animator()->layerWeight(1), 0.8f, 1e-5f);
    EXPECT_NEAR((heroAt() - at("Roof/Landing")).length(), 0, 1e-3f) << "snapped onto the landing point";

    // Read before the wait, so the next check proves that the countdown stands still with the
    // component disabled.
    const float secondsLeft = health->_second;
    runFor(*world, 0.6);  // the group and the camera have arrived
    EXPECT_EQ(health->_second, secondsLeft);
    EXPECT_NEAR((group->transform().position() - at("Roof/DroneSpot")).length(), 0, 1e-3f);
    EXPECT_NEAR((at("MainCamera") - at("Roof/CameraSpot")).length(), 0, 1e-3f);
    EXPECT_NEAR(silk::Quaternion::angle(silk::Quaternion::identity(), world->findByPath("MainCamera")->transform().rotation()),
                0, 1e-3f)
        << "the camera never turns";
    // Local (2.5, 1, 0) in a group turned round to face the hero.
    EXPECT_NEAR((drone("DroneB")->transform().position() - (at("Roof/DroneSpot") + silk::Vector3{-2.5f, 1, 0})).length(), 0, 1e-3f);
}

TEST_F(Roof, FourWebsWinAndThreeNever) {
    reachTheRoof();
    // The mark's place is taken before the tap, because the first tap hides it and the direction
    // of the web is compared with it later.
    const silk::Vector3 aim = at("Roof/Aim");
    tap();
    frames(*world, 2);
    EXPECT_FALSE(shown("Roof/Aim")) << "the first tap hides the aim mark";
    // The web leaves a little after the tap. This wait is long enough for it to be out and short
    // enough that it is still flying when its velocity is read.
    runFor(*world, 0.15);
    silk::GameObject* first = nullptr;
    for (const auto& g : world->activeScene()->roots())
        if (g->name() == "Web") first = g.get();
    ASSERT_NE(first, nullptr);
    const silk::Vector3 heading = first->getComponent<silk::Rigidbody>()->velocity();
    EXPECT_NEAR(heading.length(), 20, 1e-2f);
    // The dot product of two unit vectors is the cosine of the angle between them; 0.999 allows
    // about 2.6 degrees. The line is drawn from where the web is now, since it has already covered
    // part of the way.
    EXPECT_GT(silk::Vector3::dot(heading.normalized(), (aim - first->transform().position()).normalized()), 0.999f)
        << "webs fly to where the aim mark was";
    // Together with the steps above this makes up the half second that web() waits, so the first
    // shot has counted before the second is fired.
    runFor(*world, 0.4);
    web();
    web();
    EXPECT_EQ(roof->_totalShots, 3);
    // Nothing is fired for 3 s, yet the time is not up: with the 1.6 s or so already spent it
    // stays below the 7 s the timer allows.
    runFor(*world, 3);
    EXPECT_FALSE(roof->_isWon);

    web();
    EXPECT_TRUE(roof->_isWon);
    EXPECT_FALSE(shown("Canvas/RoofTip"));
    runFor(*world, 2.0);
    EXPECT_TRUE(shown("Roof/Confetti"));
    EXPECT_TRUE(log.contains("[GA EVENT] - level 3 completed"));
    EXPECT_TRUE(log.contains("[GA EVENT] - level_complete_3"));
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 3", "complete 3"}));
    EXPECT_FALSE(winShown());
    // With the 2 s above and the rest of the last web's half second, this passes the six seconds
    // after which the win screen comes.
    runFor(*world, 4.0);  // six seconds after the win began
    EXPECT_TRUE(winShown());
    EXPECT_NEAR(group->transform().position().y, kRoof - 10, 1e-3f) << "the group sank";
}

TEST_F(Roof, AWinWithThreeKeysWaitingOpensTheChestsFirst) {
    LevelPlan plan;
    plan.keysHeld = 3;
    reachTheRoof(plan);
    for (int i = 0; i < 4; ++i) web();
    // Passes the same six seconds as an ordinary win, so the chests are seen at the moment when
    // the win screen would otherwise be up.
    runFor(*world, 6.5);
    EXPECT_TRUE(chestsShown());
    EXPECT_FALSE(winShown());
}

TEST_F(Roof, TheDayOfTheFirstLaunchNamesTheCompletionLine) {
    constexpr std::int64_t kHour = dotnet::kTicksPerSecond * 3600;
    // 2 * 24 + 23 is 71 hours, one short of three full days, and keeps the plain line. At 72 hours
    // the _day3 line takes its place.
    const struct {
        std::int64_t ago;
        const char* line;
        const char* other;
    } cases[] = {{(2 * 24 + 23) * kHour, "[GA EVENT] - level_complete_3", "[GA EVENT] - level_complete_3_day3"},
                 {3 * 24 * kHour, "[GA EVENT] - level_complete_3_day3", "[GA EVENT] - level_complete_3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The date is set back before the level opens, so it is in place by the time the win reads
        // the save.
        SaveData::globalFirstLaunchDate = dotnet::dateTimeNowLocal() - c.ago;
        reachTheRoof();
        for (int i = 0; i < 4; ++i) web();
        runFor(*world, 2.5);
        int lines = 0, others = 0;
        for (const auto& e : log.entries()) {
            // Whole texts are compared, as the plain line is the beginning of the _day3 line and a
            // search for it inside the text would match both.
            lines += e.text == c.line;
            others += e.text == c.other;
        }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(others, 0);
        // The line of the first case is the forbidden one of the second, so an uncleared log would
        // make the second case fail.
        log.clear();
        makeWorld();
    }
}

TEST_F(Roof, RunningOutOfTimeLosesAndTheRetryKeepsTheWebsFired) {
    reachTheRoof();
    web();
    web();
    // The bar turns yellow below half the time and red below a quarter.
    EXPECT_EQ(timer()->color(), silk::Color(0, 1, 0, 1));
    // 0.45 of 7 s is about 3.2 s left, inside the yellow band between a half and a quarter. The
    // 0.2 below is 1.4 s left, well into red.
    runUntil(*world, 7, [&] { return timer()->fillAmount() < 0.45f; });
    EXPECT_EQ(timer()->color(), silk::Color::yellow());
    runUntil(*world, 7, [&] { return timer()->fillAmount() < 0.2f; });
    EXPECT_EQ(timer()->color(), silk::Color::red());

    ASSERT_TRUE(runUntil(*world, 7, [&] { return hero->isDeadOnTheRoof; }));
    EXPECT_FALSE(shown("Canvas/RoofTip"));
    EXPECT_FALSE(roof->_canShoot);
    // This tap comes after the time has run out and must not add to the two webs already counted.
    tap();
    runFor(*world, 0.5);
    EXPECT_EQ(roof->_totalShots, 2) << "no web once the time is up";
    runFor(*world, 0.6);
    EXPECT_NEAR(animator()->layerWeight(1), 0, 1e-5f);
    EXPECT_TRUE(log.contains("[GA EVENT] - level 3 failed"));
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 3", "fail 3"}));
    runFor(*world, 0.5);
    EXPECT_TRUE(loseShown());
    EXPECT_EQ(health->_hp, 6) << "his collider is off on the roof";

    const silk::Vector3 standing = heroAt();
    health->Retry();
    EXPECT_FALSE(loseShown());
    EXPECT_TRUE(shown("Canvas/RoofTip"));
    EXPECT_TRUE(shown("Roof/Aim"));
    EXPECT_TRUE(roof->_canShoot);
    // Retry is called directly and no frame has run since, so the timer is exactly full.
    EXPECT_EQ(roof->_timer, 7);
    EXPECT_EQ(timer()->color(), silk::Color::green());
    EXPECT_NEAR(animator()->layerWeight(1), 0.8f, 1e-5f);
    EXPECT_EQ(health->_second, 20) << "the countdown value is reset, though it does not run";
    // His health component stays disabled on the roof, so the 20 put back above does not count
    // down.
    EXPECT_FALSE(health->enabled());
    EXPECT_NEAR((heroAt() - standing).length(), 0, 1e-4f) << "a roof retry leaves him where he stands";

    web();
    // Two webs from before the loss and these two make four. Had the retry cleared _totalShots,
    // there would be no win here.
    web();
    EXPECT_TRUE(roof->_isWon) << "two before the fall and two after";
    runFor(*world, 6.5);
    EXPECT_TRUE(winShown());
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 3", "fail 3", "complete 3"}));
}

TEST_F(Roof, AFourthWebLandingAsTheTimeRunsOutStillWins) {
    reachTheRoof();
    for (int i = 0; i < 3; ++i) web();
    // Less than 0.2 s is left when the last web is fired, so the time runs out while it is still
    // on its way.
    ASSERT_TRUE(runUntil(*world, 7, [&] { return roof->_timer < 0.2f; }));
    tap();
    // The order matters: he must first be marked as dead on the roof, and the web must then still
    // turn the outcome into a win.
    ASSERT_TRUE(runUntil(*world, 1, [&] { return hero->isDeadOnTheRoof; })) << "the drone fires first";
    ASSERT_TRUE(runUntil(*world, 1, [&] { return roof->_isWon; }));
    // Covers both the delay of the lose screen, under two seconds in the test above, and the six
    // seconds of the win, so a lose screen that still came up would be seen.
    runFor(*world, 7);
    EXPECT_FALSE(loseShown());
    EXPECT_TRUE(winShown());
    // No fail record may appear either: the win has to stop the loss before it is reported.
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 3", "complete 3"}));
}

}  // namespace
