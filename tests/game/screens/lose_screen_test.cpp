// The lose screen, played through taps: the level's touches, the no-thanks delay on every opening,
// which side of the level a retry resumes, and the way back to the lobby.

#include "game/screens/level_retry.h"
#include "game/screens/lose_screen.h"
#include "tests/game/screens/screens_fixture.h"

namespace {

using namespace screenstest;

using Events = std::vector<std::string>;

// Stand-ins for the level kinds' components that resume a lost level: each notes the call and hides
// the lose screen, as theirs do.
class RetryProbe : public LevelRetry {
public:
    // Set from the scene's JSON. The field lives in this shared base, but each probe has to
    // describe it itself, because its description names LevelRetry as the base and not this class.
    silk::Ref<silk::GameObject> _loseScreen;
    int retries = 0;
    void Retry() override {
        ++retries;
        // A probe whose screen reference is empty still counts the call.
        if (silk::GameObject* screen = _loseScreen.get()) screen->setActive(false);
    }
};

class ClimbingHealthProbe : public RetryProbe {
public:
    static void describe(silk::Describe<ClimbingHealthProbe>& d) {
        d.base<LevelRetry>();
        d.field("_loseScreen", &ClimbingHealthProbe::_loseScreen);
    }
    // The lower number is resumed first: with both probes in a scene, 0 is expected to win over
    // the web fight's 10.
    int retryPriority() const override { return 0; }
};
SILK_COMPONENT(ClimbingHealthProbe);

class WebFightingProbe : public RetryProbe {
public:
    static void describe(silk::Describe<WebFightingProbe>& d) {
        d.base<LevelRetry>();
        d.field("_loseScreen", &WebFightingProbe::_loseScreen);
    }
    int retryPriority() const override { return 10; }
};
SILK_COMPONENT(WebFightingProbe);

// Builds one root object that carries the probe, with the type doubling as the object's name. The
// text ends in a comma, as LevelSetup::extraObjects requires, so results can be joined by plain
// addition. "screens" in the reference is the id openLevel gives the after-level template, not an
// object name.
std::string probe(const char* type) {
    return std::string(R"({"name": ")") + type + R"(", "components": [{"type": ")" + type +
           R"(", "fields": {"_loseScreen": "screens/LoseScreen"}}]},)";
}

class Lose : public ScreensTest {
protected:
    // A failed ASSERT in these helpers returns from the helper alone; the test that called it
    // carries on.
    void lose() {
        flow->Lose();
        frames(world(), 1);
        ASSERT_TRUE(shown(kLose));
    }
    // The revive button, behind a rewarded advertisement the desktop side grants.
    void revive() {
        tap(kLose + "/Revive");
        ASSERT_TRUE(adShowing());
        ASSERT_TRUE(runUntil(5, [&] { return !adShowing(); }));
        // The reward is checked two frames after the advertisement closes, not in the frame that
        // closes it.
        frames(world(), 2);
    }
};

TEST_F(Lose, TheScreenTakesTheTouchesAndHidesNoThanksForTwoSecondsAtEveryOpening) {
    openLevel();
    // The second pass loses the same level again without reloading it, so a delay that ran just
    // once would fail here.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_TRUE(global->isGameStart);
        lose();
        EXPECT_FALSE(global->isGameStart) << "the level's touches stop";
        EXPECT_FALSE(shown(kLose + "/NoThanks"));
        // 1.9 and then 0.15 seconds more make 2.05, which puts the 2-second mark between the two
        // checks.
        run(1.9);
        EXPECT_FALSE(shown(kLose + "/NoThanks"));
        run(0.15);
        EXPECT_TRUE(shown(kLose + "/NoThanks"));
        revive();
        EXPECT_FALSE(shown(kLose)) << "the level takes over again";
        EXPECT_TRUE(global->isGameStart) << "and has its touches back";
        run(2.0);  // playing on, while the next advertisement loads
    }
    EXPECT_EQ(analytics_.events(), (Events{"rewardAd", "failed_restart", "rewardAd", "failed_restart"}));
}

TEST_F(Lose, DisabledNoThanksStaysHiddenUntilShownAgain) {
    openLevel();
    lose();
    auto* screen = get<LoseScreen>(kLose);
    run(1.0);
    // About one second in, the delayed show is still pending. The next two seconds run past its
    // moment, so the button staying hidden shows that disabling outlasts the delay.
    screen->DisableNoThanksButton();
    run(2.0);
    EXPECT_FALSE(shown(kLose + "/NoThanks"));
    screen->ShowNoThanksButton();
    EXPECT_TRUE(shown(kLose + "/NoThanks"));
}

TEST_F(Lose, RetryResumesTheClimbingSideBeforeTheWebFight) {
    struct Case {
        const char* scene;
        std::string objects;
        // Expected Retry() calls; 0 also covers a probe that isn't in the scene.
        int climbing, webFighting;
    };
    // The first case puts the web fighting probe ahead of the climbing one, so taking the first
    // object in the scene would give 0 and 1 instead of the expected 1 and 0.
    const Case cases[] = {
        {"climbing with a roof fight", probe("WebFightingProbe") + probe("ClimbingHealthProbe"), 1, 0},
        {"web fighting", probe("WebFightingProbe"), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LevelSetup setup;
        setup.extraObjects = c.objects;
        openLevel(setup);
        lose();
        revive();
        EXPECT_FALSE(shown(kLose));
        EXPECT_TRUE(global->isGameStart);
        auto* climbing = world().findObjectOfType<ClimbingHealthProbe>();
        auto* web = world().findObjectOfType<WebFightingProbe>();
        EXPECT_EQ(climbing ? climbing->retries : 0, c.climbing);
        EXPECT_EQ(web ? web->retries : 0, c.webFighting);
        // Ends this world, and with it both probe pointers; openLevel sets global and flow again
        // on the next pass.
        restartApp();
    }
}

TEST_F(Lose, RetryWithNothingToResumeOnlyGivesTheTouchesBack) {
    openLevel();
    // Takes the level flow out of a scene that has no probes either. The flow pointer is dead from
    // here on, so the screen is opened by activating it and not through lose().
    world().destroy(&flow->gameObject());
    frames(world(), 1);
    world().findByPath(kLose)->setActive(true);
    frames(world(), 1);
    // Opening the screen is enough to stop the touches, without the flow's Lose().
    EXPECT_FALSE(global->isGameStart);
    get<LoseScreen>(kLose)->Retry();
    EXPECT_TRUE(global->isGameStart);
    EXPECT_TRUE(shown(kLose)) << "the screen stays up";
}

TEST_F(Lose, NoThanksGoesBackToTheLobbyThroughAnInterstitialWithoutCountingTheLevel) {
    openLevel();
    lose();
    // Passes the 2-second delay, since the tap needs a visible button.
    run(2.1);
    tap(kLose + "/NoThanks");
    EXPECT_FALSE(shown(kLose + "/NoThanks")) << "one tap only";
    EXPECT_TRUE(adShowing());
    ASSERT_TRUE(runUntil(10, [&] { return activeName(world()) == "Lobby"; }));
    // Still the first level: leaving after a loss doesn't advance the number, while leaving after
    // a win takes it to 2.
    EXPECT_EQ(SaveData::globalLevelNumber, 1);
    EXPECT_EQ(analytics_.events(), (Events{"interstitialAd", "failed_back"}));
}

TEST_F(Lose, WithoutAnAdvertisementTheReviveButtonSaysSoAndNoThanksComesAtOnce) {
    openLevel();
    android("ad-ready false");
    lose();
    // Well short of the usual 2 seconds, so the no-thanks button found below can't be there
    // because of the delay.
    run(0.6);
    EXPECT_TRUE(shown(kLose + "/Revive/NotReady"));
    tap(kLose + "/Revive");
    EXPECT_FALSE(adShowing());
    EXPECT_TRUE(shown(kLose)) << "no retry without the advertisement";
    EXPECT_TRUE(shown(kLose + "/Tips"));
    EXPECT_TRUE(shown(kLose + "/NoThanks"));
    EXPECT_FALSE(global->isGameStart);
}

}  // namespace
