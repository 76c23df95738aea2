// The shipped climbing levels: each loads and runs without a complaint, hands its hero's model to the
// roof fight and keeps the roof drone where the roof fight expects it; the offer of skins to try comes
// first and holds the climb back until it closes; a player who never moves runs out of time, and the
// lose screen's retry puts him back on the wall with a fresh countdown.

#include <filesystem>

#include "engine/data/assets.h"
#include "game/climbing/climb_start_panel.h"
#include "game/climbing/rocket_climbing.h"
#include "game/screens/new_skins_experience.h"
#include "game/screens/level_retry.h"
#include "game/screens/lose_screen.h"
#include "tests/game/climbing/climb_fixture.h"
#include "tests/game/shipped_level_test.h"

namespace {

// Every climbing level shipped: the scenes named Climb<N>.
std::vector<std::string> climbingLevels() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(silk::assets::path("scenes"))) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("Climb", 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedClimb : public gametest::ShippedLevelTest {
protected:
    // A save that owns every skin leaves the offer nothing to show: the level is the player's at once.
    void open(const std::string& level, bool everySkinOwned = false) {
        if (everySkinOwned) ownEverySkin();
        makeWorld();
        // The run-long analytics, as boot leaves them.
        attach(R"({"objects": [{"name": "Analytics", "components": [{"type": "VemroAnalysis"}]}]})", "Services");
        log.clear();  // what the stand-in services say of themselves
        load(level);
        hero = world->findObjectOfType<CharacterClimbing>();
        health = world->findObjectOfType<CharacterHpClimbing>();
        roof = world->findObjectOfType<WinCutSceneClimbing>();
        ASSERT_TRUE(hero && health && roof && global);
    }

    CharacterClimbing* hero = nullptr;
    CharacterHpClimbing* health = nullptr;
    WinCutSceneClimbing* roof = nullptr;
};

const std::string kOffer = "Climbing/NewSkinsOffer";

TEST_F(ShippedClimb, EachLevelLoadsAndRunsWithoutComplaint) {
    const std::vector<std::string> levels = climbingLevels();
    ASSERT_GE(levels.size(), 4u);
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        open(level);
        EXPECT_TRUE(shown(kOffer)) << "a first launch owns no advertisement skin";
        EXPECT_FALSE(global->isGameStart) << "the offer, not the level, has the taps";
        runFor(*world, 3.0);
        EXPECT_EQ(complaints(), std::vector<std::string>{});
        EXPECT_EQ(roof->_characterAnimator.get(), hero->_animator.get()) << "the skin's model goes to the roof too";
        EXPECT_NE(roof->_characterLeftHand.get(), nullptr);
        EXPECT_EQ(LevelRetry::findFirst(*world), health) << "the lose screen resumes the climb";
        // The roof drone sits where the roof fight puts it over the helipad.
        ASSERT_NE(roof->_currentEnemy.get(), nullptr);
        EXPECT_NEAR((roof->_startEnemyPos - silk::Vector3{2.5f, 1, 0}).length(), 0, 1e-4f);
        const auto drones = world->findObjectsOfType<EnemyClimbing>();
        EXPECT_EQ(roof->_enemiesClimbing.size(), drones.size()) << "every drone is the roof fight's";
        for (const EnemyClimbing* d : drones)
            EXPECT_EQ(d->transform().parent(), &roof->_enemiesContainerMovement->transform());
        log.clear();
    }
}

TEST_F(ShippedClimb, APlayerWhoNeverMovesRunsOutOfTimeAndTheRetryPutsHimBack) {
    open("Climb1", true);
    EXPECT_EQ(world->findObjectOfType<NewSkinsExperience>(), nullptr) << "nothing to offer";
    EXPECT_TRUE(global->isGameStart);
    const silk::Vector3 start = hero->transform().position();
    // The start panel: one tap anywhere starts the countdown.
    silk::Input::of(*world).script().tap(540, 960);
    frames(*world, 3);
    EXPECT_EQ(world->findObjectOfType<ClimbStartPanel>(), nullptr);
    EXPECT_TRUE(health->_isGameStart);

    ASSERT_TRUE(runUntil(*world, 21, [&] { return world->findObjectOfType<LoseScreen>() != nullptr; }));
    EXPECT_GT(world->clock().time, 19.5) << "the countdown, not a rocket, ended it";
    bool failed = false;
    for (const auto& r : analytics.records()) failed = failed || (r.kind == "level" && r.status == "fail");
    EXPECT_TRUE(failed);
    EXPECT_FALSE(global->isGameStart) << "the lose screen stops the level's input";

    runFor(*world, 1.0);
    world->findObjectOfType<LoseScreen>()->Retry();
    frames(*world, 1);
    EXPECT_EQ(world->findObjectOfType<LoseScreen>(), nullptr);
    EXPECT_TRUE(global->isGameStart);
    EXPECT_NEAR((hero->transform().position() - start).length(), 0, 0.05f) << "where he fell: he never moved";
    EXPECT_EQ(health->_hp, 6);
    EXPECT_EQ(health->_countDown->text(), "19");
    silk::Input::of(*world).script().joystick(0, 1);
    runFor(*world, 1.0);
    EXPECT_GT(hero->transform().position().y, start.y + 3);
}

TEST_F(ShippedClimb, TheOfferOfSkinsHoldsTheClimbBackUntilItIsDeclined) {
    open("Climb1");
    ASSERT_TRUE(shown(kOffer));
    const silk::Vector3 start = hero->transform().position();

    // While it is up, the start panel under it and the stick take nothing.
    silk::Input::of(*world).script().tap(540, 960);
    frames(*world, 3);
    EXPECT_NE(world->findObjectOfType<ClimbStartPanel>(), nullptr) << "the offer covers the start panel";
    EXPECT_FALSE(health->_isGameStart);
    silk::Input::of(*world).script().joystick(0, 1);
    runFor(*world, 1.0);
    silk::Input::of(*world).script().joystick(0, 0);
    EXPECT_NEAR((hero->transform().position() - start).length(), 0, 0.05f) << "the hero waits for the offer";
    EXPECT_EQ(health->_countDown->text(), "20");
    // However long the player reads it, the drones hold their fire at a hero who cannot move yet.
    const int hp = health->_hp;
    runFor(*world, 12.0);
    EXPECT_TRUE(world->findObjectsOfType<RocketClimbing>().empty()) << "no rocket before the level is the player's";
    EXPECT_EQ(health->_hp, hp);

    ASSERT_TRUE(runUntil(*world, 1.5, [&] { return shown(kOffer + "/NoThanks"); }));
    tapUi(kOffer + "/NoThanks");
    EXPECT_FALSE(shown(kOffer));
    EXPECT_TRUE(global->isGameStart) << "declining gives the player the level";
    EXPECT_EQ(global->currentSkinNumber, -1) << "no trial skin";
    EXPECT_FALSE(health->_isGameStart) << "the decline is not also the start panel's tap";

    // Now the start panel and the stick are the player's.
    tapUi("Climbing/PlayScreen/StartPanel");
    EXPECT_EQ(world->findObjectOfType<ClimbStartPanel>(), nullptr);
    EXPECT_TRUE(health->_isGameStart);
    silk::Input::of(*world).script().joystick(0, 1);
    runFor(*world, 1.0);
    EXPECT_GT(hero->transform().position().y, start.y + 3);
    EXPECT_TRUE(runUntil(*world, 5.0, [&] { return !world->findObjectsOfType<RocketClimbing>().empty(); }))
        << "once the level is under way the drones fire";
}

}  // namespace
