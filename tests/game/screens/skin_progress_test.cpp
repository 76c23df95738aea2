// The skin progress screen after the coin reward: the trial skin's count, advertisements that complete
// it, a skin that is complete on arrival, the stars, and the bar kind of progress.

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/save/save_system.h"
#include "game/core/spider_skins.h"
#include "game/screens/win_screen_skin.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

using Events = std::vector<std::string>;

// Catalogue entries of the shipped GlobalConfig the cases use.
constexpr int kUndies = 3;  // claimed for 2 advertisements, save slot 3
constexpr int kRedBlack = 1;  // claimed for completed levels, save slot 1

// Each case starts from the skin screen of a level that has just been won. The trial skin and the
// advertisements already watched for it, given in the setup, decide what that screen shows.
class SkinProgress : public ScreensTest {
protected:
    // From the level's win through the plain coin claim to the skin screen.
    void reachSkinScreen(const LevelSetup& setup) {
        openLevel(setup);
        winAndWaitForTheCoins();
        run(2.1);
        tap(kCoins + "/NoThanks");
        // The wait also ends when the coins screen goes without a skin screen following, so
        // callers that need the skin screen check for it themselves. A failed assertion returns
        // from this helper only and leaves screen unset.
        ASSERT_TRUE(runUntil(1.6, [&] { return shown(kSkin) || !shown(kCoins); }));
        screen = world().findObjectOfType<WinScreenSkin>(true);
        // Drops the events of the level and the coin claim, so that cases can compare the whole
        // event list with what the skin screen itself reports.
        analytics_.clear();
    }
    // The path must name an object that carries a Text, as the result is used without a check.
    std::string text(const std::string& path) { return get<silk::ui::Text>(path)->text(); }
    // The lobby of these scenes holds no objects, so the active scene's name is the only sign of
    // having arrived.
    bool lobby() { return activeName(world()) == "Lobby"; }

    // Belongs to the current app's world: after restartApp() it must be fetched again through
    // reachSkinScreen().
    WinScreenSkin* screen = nullptr;
};

TEST_F(SkinProgress, TheLastAdvertisementOwnsAndSelectsTheSkinAndTheLobbyFollows) {
    // One of the two advertisements is already watched, so a single reward completes the skin.
    reachSkinScreen(withTrialSkin(kUndies, 1));
    ASSERT_TRUE(shown(kSkin));
    EXPECT_EQ(text(kSkin + "/Count/Label"), "1/2");
    EXPECT_EQ(text(kSkin + "/Card/Name"), "短裤英雄");
    EXPECT_EQ(get<silk::ui::Image>(kSkin + "/Card/Picture")->sprite().path(), "sprites/skins/undies.png");
    EXPECT_TRUE(shown(kSkin + "/Card/Stars/Star0"));
    EXPECT_FALSE(shown(kSkin + "/Card/Stars/Star1"));

    tap(kSkin + "/Rewarded");
    ASSERT_TRUE(adShowing());
    ASSERT_TRUE(runUntil(5, [&] { return !adShowing(); }));
    frames(world(), 2);
    // 10 in a skin's slot marks it as owned. A bar that is merely full stores 1.
    EXPECT_EQ(SaveData::globalSkinsProgress[3], 10.0f) << "owned";
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies) << "and selected";
    EXPECT_TRUE(log_.contains("GA EVENT - get_skin 3"));
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "ads_buy_skin_in_game_complete:skin_id:3"}));
    EXPECT_TRUE(shown(kSkin + "/Taken"));
    EXPECT_EQ(text(kSkin + "/Count/Label"), "2/2");
    EXPECT_FALSE(shown(kSkin + "/Rewarded"));
    EXPECT_FALSE(shown(kSkin + "/NoThanks"));
    EXPECT_EQ(SaveData::globalLevelNumber, 1);

    run(2.0);
    EXPECT_EQ(SaveData::globalLevelNumber, 2) << "counted 2 seconds after the skin";
    EXPECT_FALSE(adShowing()) << "no interstitial on this way out";
    EXPECT_TRUE(runUntil(2.1, [&] { return lobby(); }));
    // Clears the values in memory, so the checks after Load() can pass only on what was written to
    // the save file.
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies);
    EXPECT_EQ(SaveData::globalSkinsProgress[3], 10.0f);
}

TEST_F(SkinProgress, AnAdvertisementShortOfTheRequirementOnlyCounts) {
    LevelSetup setup = withTrialSkin(6, 1);  // needs four
    reachSkinScreen(setup);
    EXPECT_EQ(text(kSkin + "/Count/Label"), "1/4");
    EXPECT_EQ(screen->currentSkin->name, "朋克战衣");
    EXPECT_TRUE(shown(kSkin + "/Card/Stars/Star2")) << "three stars";
    tap(kSkin + "/Rewarded");
    ASSERT_TRUE(runUntil(5, [&] { return !adShowing(); }));
    frames(world(), 2);
    EXPECT_EQ(text(kSkin + "/Count/Label"), "2/4");
    // The count of a skin still on trial lives in GlobalConfig. Its save slot stays at 0 until the
    // skin is owned.
    EXPECT_EQ(global->currentSkinRvCount, 2);
    EXPECT_EQ(SaveData::globalSkinsProgress[6], 0.0f);
    EXPECT_TRUE(shown(kSkin + "/Rewarded"));
    run(3.0);
    EXPECT_FALSE(lobby());
}

TEST_F(SkinProgress, ASkinCompleteOnArrivalIsTakenAtOnceAndWornButNotMarkedOwned) {
    LevelSetup setup = withTrialSkin(kUndies, 2);
    // The plain level scene has no hero, and without one there would be no suit to look at below.
    setup.extraObjects = R"({"template": "templates/hero.json"},)";
    reachSkinScreen(setup);
    EXPECT_EQ(text(kSkin + "/Count/Label"), "2/2");
    EXPECT_TRUE(shown(kSkin + "/Taken"));
    EXPECT_FALSE(shown(kSkin + "/Rewarded"));
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies);
    const SpiderSkins* rig = world().findObjectOfType<SpiderSkins>(true);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->suitMaterial(), rig->_undiesMaterial) << "the hero wears it at once";
    // Unlike the advertisement that completes a skin on this screen, which writes 10 to the slot,
    // arriving with 2 of 2 changes only the selection.
    EXPECT_EQ(SaveData::globalSkinsProgress[3], 0.0f);
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSkinNumber, kUndies) << "saved on the spot";
}

TEST_F(SkinProgress, NoThanksAppearsAfterTwoSecondsAndLeavesThroughAnInterstitialCountingTheLevelOnce) {
    reachSkinScreen(withTrialSkin(kUndies, 1));
    // 1.9 and then 0.2 seconds put one check on each side of the two second mark.
    run(1.9);
    EXPECT_FALSE(shown(kSkin + "/NoThanks"));
    run(0.2);
    ASSERT_TRUE(shown(kSkin + "/NoThanks"));
    tap(kSkin + "/NoThanks");
    EXPECT_TRUE(adShowing());
    EXPECT_FALSE(shown(kSkin + "/NoThanks"));
    // A reward landing on the way out (the advertisement button was still there) changes nothing.
    screen->LoadLobby();
    screen->BackToLobby();
    ASSERT_TRUE(runUntil(10, [&] { return lobby(); }));
    // The way out was asked for three times, by the tap, LoadLobby() and BackToLobby(), yet the
    // number goes up by one, from 1 to 2.
    EXPECT_EQ(SaveData::globalLevelNumber, 2);
}

TEST_F(SkinProgress, StarsStandInTheirRowForOneToFiveAndHideOtherwise) {
    reachSkinScreen(withTrialSkin(kUndies, 1));
    struct Case {
        int count;
        std::vector<float> x;
    };
    // Positions are listed by star index, from the middle outwards, and the length of the list is
    // the number of stars lit. With 3, Star0 stands at 0, Star1 at -57 and Star2 at 57. An even
    // count has no star at 0: the inner pair stands at 27.5 to either side and the next pair 57
    // further out, at 84.5.
    const Case cases[] = {{0, {}},
                          {1, {0}},
                          {2, {-27.5f, 27.5f}},
                          {3, {0, -57, 57}},
                          {4, {-27.5f, 27.5f, -84.5f, 84.5f}},
                          {5, {0, -57, 57, -114, 114}},
                          {6, {}}};
    // All counts run on the same screen, so each call also has to undo the one before: going from
    // 5 to 6 must put out all five stars.
    for (const Case& c : cases) {
        screen->ShowSkinStar(c.count);
        for (int i = 0; i < 5; ++i) {
            const silk::GameObject* star = world().findByPath(kSkin + "/Card/Stars/Star" + std::to_string(i));
            const bool lit = i < static_cast<int>(c.x.size());
            EXPECT_EQ(star->activeSelf(), lit) << c.count << " star " << i;
            if (lit) {
                EXPECT_EQ(star->transform().localPosition(), (silk::Vector3{c.x[i], 121, 0})) << c.count << " star " << i;
            }
        }
    }
}

// The bar kind of progress, on a scene that shows the bar.
class SkinBar : public SkinProgress {
protected:
    // The skin and the slot are separate on purpose: the bar's progress is read from and stored in
    // the slot, while the skin that is opened or taken is the trial one. The screen has to be
    // reached first, since that is what sets the pointer used here.
    void openBar(int trialSkin, int slot, float progress) {
        LevelSetup setup = withTrialSkin(trialSkin, 1);
        reachSkinScreen(setup);
        world().findByPath(kSkin + "/BarMode")->setActive(true);
        screen->_currentSkinNumber = slot;
        SaveData::globalSkinsProgress[slot] = progress;
    }
    // The cover hides the part still missing, so it shrinks as progress grows: 0.4 is left at 60%
    // and 0 at 100%.
    float cover() { return get<silk::ui::Image>(kSkin + "/BarMode/Cover")->fillAmount(); }
};

TEST_F(SkinBar, AStepShortOfFullShowsThePercentageAndLeaves) {
    // One step adds 0.2, which takes the slot from 0.4 to 0.6.
    openBar(kUndies, 4, 0.4f);
    screen->AddSkinProgress();
    EXPECT_NEAR(SaveData::globalSkinsProgress[4], 0.6f, 1e-6f) << "stored at once";
    run(1.0);
    EXPECT_NEAR(cover(), 0.4f, 1e-5f);
    EXPECT_EQ(text(kSkin + "/BarMode/Percent"), "60%");
    frames(world(), 2);
    EXPECT_TRUE(adShowing()) << "then to the lobby through an interstitial";
    EXPECT_FALSE(shown(kSkin + "/BarMode/AddProgress"));
}

TEST_F(SkinBar, AFullBarTakesASkinClaimedOtherwiseAndOffersOneClaimedForAdvertisements) {
    struct Case {
        int skin;
        bool offered;
    };
    // 0.8 plus a step of 0.2 fills the bar exactly in both cases, so only the way the skin is
    // claimed differs.
    for (const Case c : {Case{kRedBlack, false}, Case{kUndies, true}}) {
        SCOPED_TRACE(c.skin);
        openBar(c.skin, 5, 0.8f);
        screen->AddSkinProgress();
        run(1.0);
        EXPECT_EQ(text(kSkin + "/BarMode/Percent"), "100%");
        EXPECT_NEAR(cover(), 0.0f, 1e-6f);
        frames(world(), 2);
        EXPECT_TRUE(log_.contains("GA EVENT - open_skin " + std::to_string(c.skin)));
        EXPECT_EQ(shown(kSkin + "/BarMode/GetSkin"), c.offered);
        if (c.offered) {
            EXPECT_FALSE(adShowing());
            // Full but not owned: the slot stays at 1 while the skin is on offer.
            EXPECT_EQ(SaveData::globalSkinsProgress[5], 1.0f);
        } else {
            EXPECT_EQ(SaveData::globalSkinsProgress[5], 10.0f);
            EXPECT_EQ(SaveData::globalLastSkinNumber, c.skin);
            EXPECT_TRUE(log_.contains("GA EVENT - get_skin " + std::to_string(c.skin)));
            EXPECT_EQ(analytics_.events(), Events{"get_skin:skin_name:红黑战衣"});
            EXPECT_TRUE(adShowing());
        }
        // The next case needs empty logs, since an earlier line would satisfy the log checks, and
        // a level that has not been left yet.
        restartApp();
    }
}

}  // namespace
