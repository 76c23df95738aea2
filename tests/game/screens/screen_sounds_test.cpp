// What the after-level screens sound like, through a capture of the app's own audio: the chime as the
// win screen comes, the click of the claim and the coins bursting, flying and landing, each at its
// moment; nothing at all while the advertisement covers the game; the lose jingle; a chest opening
// on its lid, with its coins flying to the counter.

#include "engine/audio/audio_system.h"
#include "engine/audio/capture.h"
#include "engine/audio/sound.h"
#include "engine/data/assets.h"
#include "game/screens/rewarded_chest.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

class ScreenSounds : public ScreensTest {
protected:
    uint64_t frame() { return world().clock().frameCount; }
    // The frame each sound of that name was first started in (0: never).
    uint64_t at(const std::string& name) {
        const silk::audio::Played* p = played.first(name);
        return p ? p->frame : 0;
    }
    silk::audio::Capture played;
};

TEST_F(ScreenSounds, TheClaimClicksAndTheCoinsBurstFlyAndLandOnTheirFrames) {
    openLevel();
    flow->Win();
    ASSERT_TRUE(runUntil(6, [&] { return shown(kCoins); }));
    EXPECT_EQ(at("reward"), frame()) << "the chime as the win screen shows";
    run(2.1);  // the plain claim shows after 2 seconds
    played.clear();

    tap(kCoins + "/NoThanks");
    const uint64_t claimed = frame();
    EXPECT_EQ(at("click"), claimed);
    EXPECT_EQ(at("coins_burst"), claimed) << "the coins burst out with the tap";
    EXPECT_EQ(played.count("coins_fly"), 0);
    ASSERT_TRUE(runUntil(2, [&] { return played.count("coins_fly") > 0; }));
    EXPECT_NEAR(static_cast<double>(at("coins_fly") - claimed) * kFrame, 0.65, 0.05) << "half the move and the wait";
    ASSERT_TRUE(runUntil(2, [&] { return SaveData::globalMoneyCount == 100; }));
    EXPECT_EQ(at("coins_land"), frame()) << "the ring comes with the pay";
    EXPECT_EQ(played.count("coins_land"), 1);
}

TEST_F(ScreenSounds, NothingSoundsWhileTheAdvertisementCoversTheGame) {
    openLevel();
    winAndWaitForTheCoins();
    silk::AudioSystem& audio = silk::AudioSystem::of(world());
    tap(kCoins + "/Rewarded");
    ASSERT_TRUE(adShowing());
    EXPECT_TRUE(audio.held());
    played.clear();
    std::string error;
    silk::SoundAsset click = silk::SoundAsset::load("sounds/click.json", error);
    ASSERT_TRUE(click) << error;
    EXPECT_FALSE(audio.play(*click.get())) << "dropped while held";
    ASSERT_TRUE(runUntil(5, [&] { return !adShowing(); }));
    EXPECT_EQ(played.names(), std::vector<std::string>{}) << "silence for the whole advertisement";
    frames(world(), 1);
    EXPECT_FALSE(audio.held());
    ASSERT_TRUE(runUntil(2, [&] { return played.count("coins_land") == 1; })) << "the rewarded coins land with their ring";
}

TEST_F(ScreenSounds, TheLoseScreenComesWithItsJingle) {
    openLevel();
    flow->Lose();
    ASSERT_TRUE(runUntil(5, [&] { return shown(kLose); }));
    EXPECT_EQ(at("lose"), frame());
}

TEST_F(ScreenSounds, AChestSoundsAsItsLidOpensAndItsCoinsLandWithTheirRing) {
    SaveData::globalKeysForChestsCount = 3;
    LevelSetup withHero;
    withHero.extraObjects = R"({"template": "templates/hero.json"},)";
    openLevel(withHero);
    flow->Win();
    ASSERT_TRUE(runUntil(6, [&] { return shown(kChests); }));
    played.clear();

    const std::string chest = kChests + "/Chests/Chest1";
    tap(chest + "/Closed");
    EXPECT_EQ(played.count("chest_open"), 0) << "the lid waits for its delay";
    ASSERT_TRUE(runUntil(1, [&] { return shown(chest + "/Reward"); }));
    EXPECT_EQ(at("chest_open"), frame()) << "heard as the reward shows";
    const int money = SaveData::globalMoneyCount;
    ASSERT_TRUE(runUntil(3, [&] { return SaveData::globalMoneyCount > money; }));
    EXPECT_EQ(at("coins_land"), frame()) << "the ring comes with the pay";
    EXPECT_GT(at("coins_burst"), 0u);
    EXPECT_LT(at("coins_burst"), at("coins_land"));

    // The next chest sounds again: one voice each, never a chest left silent.
    tap(kChests + "/Chests/Chest2/Closed");
    ASSERT_TRUE(runUntil(1, [&] { return shown(kChests + "/Chests/Chest2/Reward"); }));
    EXPECT_EQ(played.count("chest_open"), 2);
}

}  // namespace
