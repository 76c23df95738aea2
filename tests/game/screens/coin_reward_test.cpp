// The coin reward screen, played through taps: when it comes, what each claim pays and when, what a
// failed or missing advertisement leaves, the multiplier zones, and the coin flight itself.

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/save/save_system.h"
#include "game/screens/ad_ready_indicator.h"
#include "game/screens/coins_mover.h"
#include "game/screens/pointer.h"
#include "game/screens/win_screen_coins.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

using Events = std::vector<std::string>;

// Drives the coin reward screen through the whole app: a level is won, the screen opens, and a
// test taps a claim or holds the needle in place. The waits are cumulative game time, so changing
// one run() shifts each later check in the same test.
class CoinReward : public ScreensTest {
protected:
    std::string text(const std::string& path) { return get<silk::ui::Text>(path)->text(); }
    Pointer* pointer() { return get<Pointer>(kCoins + "/Gauge"); }
    // Holds the needle at local x, as if the swing stood there.
    void needleAt(float x) {
        // Stopping comes first, or the swing could carry the needle off x during the frame run
        // below. That frame is needed because the pointer works out its coins from the needle's
        // position as the world advances, and it goes on doing so after Stop.
        pointer()->Stop();
        world().findByPath(kCoins + "/Gauge/needle")->transform().setLocalPosition({x, 0, 0});
        frames(world(), 1);
    }
};

TEST_F(CoinReward, PlainClaimPaysWhenTheCoinsLandThenTheSkinScreenThenTheLobbyWithTheLevelCounted) {
    openLevel(withTrialSkin(3, 1));  // a skin that needs two advertisements
    EXPECT_TRUE(global->isGameStart) << "the level has the touches";
    flow->Win();
    // 4.9 and then 0.1 seconds bracket the 5 second delay, so a screen that comes early fails as
    // surely as one that comes late.
    run(4.9);
    EXPECT_FALSE(shown(kCoins));
    run(0.1);
    ASSERT_TRUE(shown(kCoins)) << "5 seconds after the win";
    EXPECT_FALSE(global->isGameStart) << "the screen takes the level's touches away";
    EXPECT_FALSE(shown(kCoins + "/NoThanks")) << "the plain claim waits 2 seconds";
    // The same bracket around the 2 second wait: still hidden at 1.95 seconds after the screen
    // came, there at 2.05.
    run(1.95);
    EXPECT_FALSE(shown(kCoins + "/NoThanks"));
    run(0.1);
    ASSERT_TRUE(shown(kCoins + "/NoThanks"));

    tap(kCoins + "/NoThanks");
    EXPECT_FALSE(shown(kCoins + "/NoThanks"));
    EXPECT_FALSE(shown(kCoins + "/Rewarded")) << "neither claim can be made twice";
    EXPECT_TRUE(shown(kCoins + "/Flight/Coin0")) << "the coins burst out";
    EXPECT_EQ(SaveData::globalMoneyCount, 0) << "paid only when they land";
    // The landing falls between 1.1 and 1.2 seconds after the claim; the money and the counter are
    // checked on both sides of it.
    run(1.1);
    EXPECT_EQ(SaveData::globalMoneyCount, 0);
    run(0.1);
    EXPECT_EQ(SaveData::globalMoneyCount, 100);
    EXPECT_FALSE(shown(kCoins + "/Flight/Coin0"));
    EXPECT_EQ(text(kCoins + "/Counter/Count"), "100");
    EXPECT_FALSE(shown(kSkin));
    // 1.2 seconds have gone by since the tap, so the 0.35 allowed here ends at 1.55, just past the
    // 1.5 at which the screens change.
    EXPECT_TRUE(runUntil(0.35, [&] { return shown(kSkin); })) << "1.5 seconds after the claim";
    EXPECT_FALSE(shown(kCoins));
    EXPECT_EQ(analytics_.events(), Events{"get_normal_coins"});

    // The skin screen shows the trial skin and lets the player go after 2 seconds.
    EXPECT_EQ(text(kSkin + "/Count/Label"), "1/2");
    EXPECT_EQ(text(kSkin + "/Card/Name"), "短裤英雄");
    run(2.0);
    tap(kSkin + "/NoThanks");
    EXPECT_TRUE(adShowing()) << "the way out goes through an interstitial";
    // The level is not yet counted while the interstitial is up; the number has gone from 1 to 2
    // once the lobby is active.
    EXPECT_EQ(SaveData::globalLevelNumber, 1);
    ASSERT_TRUE(runUntil(10, [&] { return activeName(world()) == "Lobby"; }));
    EXPECT_EQ(SaveData::globalLevelNumber, 2);
    // The way back to the lobby is a save point.
    const int money = SaveData::globalMoneyCount, level = SaveData::globalLevelNumber;
    // The copies above are taken before the restart because Load fills the same globals; comparing
    // with them shows that the save held what play had reached.
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalMoneyCount, money);
    EXPECT_EQ(SaveData::globalLevelNumber, level);
}

TEST_F(CoinReward, WithoutATrialSkinTheSkinScreenLeavesAtOnceThroughAnInterstitial) {
    openLevel();
    winAndWaitForTheCoins();
    // Just past the 2 seconds the plain claim stays hidden, so the tap finds its button.
    run(2.1);
    tap(kCoins + "/NoThanks");
    run(1.5);
    EXPECT_FALSE(shown(kSkin)) << "nothing to show";
    EXPECT_TRUE(adShowing());
    EXPECT_TRUE(runUntil(10, [&] { return activeName(world()) == "Lobby"; }));
    EXPECT_EQ(SaveData::globalLevelNumber, 2);
    EXPECT_EQ(SaveData::globalMoneyCount, 100);
}

TEST_F(CoinReward, RewardedClaimWithTheAdvertisementWatchedPaysWhatThePointerShows) {
    openLevel();
    winAndWaitForTheCoins();
    run(0.6);  // the needle has swung a while
    tap(kCoins + "/Rewarded");
    ASSERT_TRUE(adShowing());
    // Where the needle stands at the press depends on the swing, so the test accepts any of the
    // three rewards and holds the payment to the one read here, while the advertisement is still
    // up.
    const int aimed = pointer()->coins;
    const float needle = world().findByPath(kCoins + "/Gauge/needle")->transform().localPosition().x;
    EXPECT_TRUE(aimed == 200 || aimed == 300 || aimed == 500) << aimed;
    EXPECT_FALSE(get<silk::Animator>(kCoins + "/Gauge")->enabled()) << "the press froze the needle";

    ASSERT_TRUE(runUntil(5, [&] { return !adShowing(); }));
    frames(world(), 2);
    // Exact equality of floats is meant: a frozen needle must not have been moved at all by the
    // frames that ran during the advertisement.
    EXPECT_EQ(world().findByPath(kCoins + "/Gauge/needle")->transform().localPosition().x, needle);
    EXPECT_EQ(text(kCoins + "/Amount"), std::to_string(aimed));
    EXPECT_FALSE(shown(kCoins + "/Rewarded"));
    run(1.2);
    EXPECT_EQ(SaveData::globalMoneyCount, aimed);
    // The order counts too: the advertisement's own record precedes the claim's. The claim is
    // recorded under this one name whether the pointer gave 200, 300 or 500.
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "get_double_coins"}));
    EXPECT_TRUE(runUntil(0.4, [&] { return !shown(kCoins); }));
}

TEST_F(CoinReward, AnAdvertisementWithoutRewardPaysNothingAndLeavesThePlainClaim) {
    struct Case {
        const char* how;
        const char* before;  // android setting before the press
        bool closeEarly;
    };
    const Case cases[] = {
        {"watched to the end, no reward", "reward false", false},
        {"closed before its end", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        openLevel();
        winAndWaitForTheCoins();
        if (*c.before) android(c.before);
        tap(kCoins + "/Rewarded");
        ASSERT_TRUE(adShowing());
        if (c.closeEarly) {
            run(1.0);
            android("close ad");
        }
        ASSERT_TRUE(runUntil(5, [&] { return !adShowing(); }));
        frames(world(), 2);
        EXPECT_TRUE(shown(kCoins + "/Tips")) << "the player is told";
        EXPECT_TRUE(shown(kCoins + "/NoThanks")) << "the plain claim comes at once";
        EXPECT_TRUE(shown(kCoins + "/Rewarded")) << "another try stays possible";
        EXPECT_TRUE(get<silk::Animator>(kCoins + "/Gauge")->enabled()) << "the needle swings again";
        // Two seconds outlast both the tip and a coin flight of about 1.2, so money still at 0
        // means nothing was paid, not that coins are in the air.
        run(2.0);
        EXPECT_EQ(SaveData::globalMoneyCount, 0);
        EXPECT_TRUE(analytics_.events().empty());
        EXPECT_FALSE(shown(kCoins + "/Tips")) << "the tip goes by itself";

        tap(kCoins + "/NoThanks");
        run(1.2);
        EXPECT_EQ(SaveData::globalMoneyCount, 100);
        // The next case again expects no money and no analytics events before its claim, though
        // this one ends with 100 coins and a plain claim made, so nothing may carry over.
        restartApp();
    }
}

TEST_F(CoinReward, WithNoAdvertisementReadyTheButtonSaysSoAndATapFailsAtOnce) {
    openLevel();
    android("ad-ready false");
    winAndWaitForTheCoins();
    // The button's look is checked 0.6 seconds after the screen opens, and again 0.6 after
    // readiness changes, so it may lag behind the network by that much.
    run(0.6);
    auto* rewarded = get<silk::ui::Image>(kCoins + "/Rewarded");
    EXPECT_EQ(rewarded->sprite().path(), "sprites/button_gray.png");
    EXPECT_TRUE(shown(kCoins + "/Rewarded/NotReady"));
    EXPECT_EQ(text(kCoins + "/Rewarded/NotReady"), "广告加载中…");

    // The gray button still takes the tap; the press goes down the same path as a failed
    // advertisement, with the tip and the early plain claim.
    tap(kCoins + "/Rewarded");
    EXPECT_FALSE(adShowing());
    EXPECT_TRUE(shown(kCoins + "/Tips"));
    EXPECT_TRUE(shown(kCoins + "/NoThanks")) << "long before its 2 seconds";
    EXPECT_EQ(SaveData::globalMoneyCount, 0);

    // Once the network has one again, the button looks ready and the hint goes.
    android("ad-ready true");
    run(0.6);
    EXPECT_EQ(rewarded->sprite().path(), "sprites/button_orange.png");
    EXPECT_FALSE(shown(kCoins + "/Rewarded/NotReady"));
}

TEST_F(CoinReward, NoThanksStaysHiddenWhenDisabledAndComesBackWhenAskedFor) {
    openLevel();
    winAndWaitForTheCoins();
    auto* screen = get<WinScreenCoins>(kCoins);
    run(1.0);
    screen->DisableNoThanksButton();
    // 1.0 and 1.5 make 2.5 seconds, past the moment the button would have appeared, so disabling
    // has to hold against the pending 2 second wait as well.
    run(1.5);
    EXPECT_FALSE(shown(kCoins + "/NoThanks"));
    screen->ShowNoThanksButton();
    EXPECT_TRUE(shown(kCoins + "/NoThanks"));
}

TEST_F(CoinReward, FixedAdvertisementRewardPaysThreeHundredAndTellsTheSkinScreenToSkipTheInterstitial) {
    openLevel();
    winAndWaitForTheCoins();
    needleAt(0);  // the pointer shows 500; this claim does not care
    get<WinScreenCoins>(kCoins)->ClaimCoins300();
    EXPECT_TRUE(global->isWatcheRv);
    run(1.2);
    EXPECT_EQ(SaveData::globalMoneyCount, 300);
    // 1.6 seconds after the claim the skin screen's turn has come. With no trial skin it would
    // open an interstitial here; the flag set by the claim prevents that and is cleared in the
    // process.
    run(0.4);
    EXPECT_FALSE(adShowing()) << "an advertisement was just watched";
    EXPECT_FALSE(global->isWatcheRv);
    EXPECT_TRUE(runUntil(2.1, [&] { return activeName(world()) == "Lobby"; }));
    EXPECT_EQ(SaveData::globalLevelNumber, 2);
}

TEST_F(CoinReward, NeedleZonesPickTheRewardAndTheButtonShowsIt) {
    openLevel();
    winAndWaitForTheCoins();
    struct Case {
        float x;
        int coins;
    };
    // Each zone starts where its number stands; the five-fold zone leans left of the middle.
    const Case cases[] = {{-174, 200}, {-130.01f, 200}, {-130, 300}, {-52.01f, 300}, {-52, 500}, {39.99f, 500},
                          {40, 300},   {115.99f, 300},  {116, 200},  {170, 200}};
    // The pairs on either side of a boundary show that it belongs to the zone on its right: 39.99
    // still gives 500, 40 gives 300.
    for (const Case& c : cases) {
        needleAt(c.x);
        EXPECT_EQ(pointer()->coins, c.coins) << c.x;
        EXPECT_EQ(text(kCoins + "/Rewarded/Amount"), std::to_string(c.coins)) << c.x;
    }
    // The needle is first put in the 500 zone because a wrong fallback to the nearest zone would
    // give 200, which could not be mistaken for the kept value.
    needleAt(-52);
    needleAt(-180);
    EXPECT_EQ(pointer()->coins, 500) << "left of the scale the last reward stays";
}

TEST_F(CoinReward, ANeedleThatStartsLeftOfTheScaleLeavesTheStartValueAndText) {
    openLevel();
    auto* p = pointer();
    // The needle is parked before the win, so that the pointer does not pass through a zone once
    // the screen is up. The "?" then shows whether the button's text was written at all.
    get<silk::Animator>(kCoins + "/Gauge")->setEnabled(false);
    world().findByPath(kCoins + "/Gauge/needle")->transform().setLocalPosition({-200, 0, 0});
    get<silk::ui::Text>(kCoins + "/Rewarded/Amount")->setText("?");
    winAndWaitForTheCoins();
    EXPECT_EQ(p->coins, 200);
    EXPECT_EQ(text(kCoins + "/Rewarded/Amount"), "?");
}

// The flight on its own, as the chests screen uses it: coins from a start, and a flight cut short.
class CoinFlight : public ScreensTest {
protected:
    void build() {
        openLevel();
        winAndWaitForTheCoins();
        mover = get<CoinsMover>(kCoins + "/Flight");
        ASSERT_NE(mover, nullptr);
    }
    // Coins under the flight's holder besides its own (the counter mark and the waiting icons).
    int flyingCopies() {
        const silk::Transform& holder = mover->gameObject().transform();
        int n = 0;
        for (int i = 0; i < holder.childCount(); ++i)
            if (!holder.child(i)->gameObject().destroyRequested()) ++n;
        // The one is the counter mark and coins holds the waiting icons; what remains are copies.
        // Copies already marked for destruction are skipped above, as they can still hang under
        // the holder.
        return n - 1 - static_cast<int>(mover->coins.size());
    }
    CoinsMover* mover = nullptr;
};

TEST_F(CoinFlight, FromAStartTenCopiesBurstFlyAndAreGoneOnLanding) {
    build();
    // The number of copies does not follow the amount: ten icons fly for 40 coins, and the 40 are
    // paid together on landing.
    mover->Move(40, &world().findByPath(kCoins + "/Coin")->transform());
    EXPECT_EQ(flyingCopies(), 10);
    EXPECT_FALSE(shown(kCoins + "/Flight/Coin0")) << "the waiting icons stay hidden";
    run(1.1);
    EXPECT_EQ(SaveData::globalMoneyCount, 0);
    run(0.1);
    EXPECT_EQ(SaveData::globalMoneyCount, 40);
    frames(world(), 1);
    EXPECT_EQ(flyingCopies(), 0);
}

TEST_F(CoinFlight, LeavingBeforeTheCoinsLandPaysNothing) {
    build();
    mover->Move(100, nullptr);
    run(0.8);
    // At 0.8 seconds the coins are still in the air, since they land after 1.1. Switching the
    // object off must drop the payment for good, which the 2 further seconds confirm.
    mover->gameObject().setActive(false);
    run(2.0);
    EXPECT_EQ(SaveData::globalMoneyCount, 0);
}

}  // namespace
