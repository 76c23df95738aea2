// The shipped web-fighting level as it sounds, played through taps with the audio captured: each web
// is heard as it leaves the hand, each catch as it lands, each enemy tied down as it falls, the music
// from the start, the fanfare the moment the last enemy is down, the reward screen's chime and the
// coins of the claim. Muted, or with the app away, the same play makes no sound.

#include "engine/audio/audio_system.h"
#include "engine/audio/capture.h"
#include "engine/ui/ui_system.h"
#include "game/core/save/save_data.h"
#include "game/webfighting/webs/web_shooter.h"
#include "tests/game/webfighting/shipped_fight_fixture.h"

namespace {

using fighttest::chestOf;
using silk::Vector3;

class LevelSounds : public fighttest::ShippedFight {
protected:
    void makeWorld() override {
        ShippedFight::makeWorld();
        audio = &silk::AudioSystem::of(*world);
    }
    int count(const std::string& name) const { return played.count(name); }
    // Webs an enemy to the ground in front of it, as a player would, checking what is heard on the way.
    void webDown(EnemyWebFighting* e) {
        const int shots = count("web_shot"), hits = count("web_hit"), downs = count("tied"), sticks = count("web_stick");
        tapAt(chestOf(e));
        ASSERT_TRUE(runUntil(*world, 1.0, [&] { return count("web_shot") > shots; })) << "the first end leaves the hand";
        EXPECT_FALSE(e->isCatched);
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return e->isCatched; }));
        EXPECT_EQ(count("web_hit"), hits + 1) << "heard on the frame the enemy is caught";
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return hero->canShoot; }));
        tapAt(e->transform().position() + Vector3{0.8f, 0, -1.5f});
        ASSERT_TRUE(runUntil(*world, 1.0, [&] { return count("web_shot") > shots + 1; })) << "the second end";
        EXPECT_EQ(count("tied"), downs);
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return e->isDead; }));
        EXPECT_EQ(count("tied"), downs + 1) << "heard on the frame it falls";
        EXPECT_EQ(count("web_stick"), sticks + 1) << "the second end stuck to the ground";
    }
    void playThrough() {
        ShippedFight::playThrough([&](EnemyWebFighting* e) { webDown(e); });
    }

    silk::audio::Capture played;
    silk::AudioSystem* audio = nullptr;
};

TEST_F(LevelSounds, EveryWebCatchAndFallIsHeardAndTheWinFanfareComesWithTheLastEnemy) {
    ASSERT_NE(played.first("level"), nullptr) << "the level's music starts with the scene";
    EXPECT_TRUE(played.first("level")->music);
    auto* flow = world->findObjectOfType<WinLoseManagerWebFighting>();
    ASSERT_NO_FATAL_FAILURE(playThrough());
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return flow->winning(); }));
    const silk::audio::Played* win = played.first("win");
    ASSERT_NE(win, nullptr);
    uint64_t lastFall = 0;
    for (const silk::audio::Played& p : played.played())
        if (p.name == "tied") lastFall = p.frame;
    EXPECT_EQ(win->frame, lastFall) << "the fanfare on the frame the last enemy falls";
    EXPECT_EQ(count("web_hit"), 3);
    EXPECT_EQ(count("tied"), 3);

    // The win screen with its chime, then the coins for the plain claim.
    const std::string coins = "AfterLevelScreens/WinScreen/CoinsScreen";
    ASSERT_TRUE(runUntil(*world, 7.0, [&] { return world->findByPath(coins)->activeInHierarchy(); }));
    EXPECT_EQ(played.first("reward")->frame, world->clock().frameCount);
    EXPECT_EQ(count("win"), 1);
    silk::GameObject* claim = world->findByPath(coins + "/NoThanks");
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return claim->activeInHierarchy(); }));
    silk::Vector2 at;
    ASSERT_TRUE(silk::ui::UiSystem::of(*world).screenCenter(*claim, at));
    silk::Input::of(*world).script().tap(at.x, at.y);
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return count("coins_burst") == 1; }));
    const uint64_t burst = played.first("coins_burst")->frame;
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return count("coins_land") == 1; }));
    EXPECT_EQ(SaveData::globalMoneyCount, 100) << "the ring comes with the pay";
    EXPECT_LT(burst, played.first("coins_fly")->frame);
    EXPECT_LT(played.first("coins_fly")->frame, played.first("coins_land")->frame);
    // (The run-long analytics are not part of this world; the claim's warning about them is expected.)
    for (const auto& e : log.entries()) EXPECT_NE(e.level, silk::log::Level::Error) << e.text;
}

TEST_F(LevelSounds, MutedOrWithTheAppAwayTheSamePlayIsSilent) {
    for (const bool muted : {true, false}) {
        SCOPED_TRACE(muted ? "muted" : "paused");
        if (muted) audio->setMuted(true);
        else world->pause(true);
        played.clear();
        auto* e = moving->currentGamePoint->enemies.at(0).get();
        tapAt(chestOf(e));
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return e->isCatched; }));
        runFor(*world, 0.5);
        EXPECT_EQ(played.names(), std::vector<std::string>{}) << "no web, no hit";
        if (muted) {
            audio->setMuted(false);
            EXPECT_EQ(played.names(), std::vector<std::string>{"level"}) << "the music comes back with the sound";
            played.clear();
            ASSERT_TRUE(runUntil(*world, 7.0, [&] { return !e->isCatched && hero->canShoot; })) << "it breaks free";
            tapAt(chestOf(e));
            ASSERT_TRUE(runUntil(*world, 3.0, [&] { return e->isCatched; }));
            EXPECT_EQ(count("web_hit"), 1) << "and the game sounds again";
            ASSERT_TRUE(runUntil(*world, 7.0, [&] { return !e->isCatched && hero->canShoot; }));
        } else {
            world->pause(false);
        }
    }
}

}  // namespace
