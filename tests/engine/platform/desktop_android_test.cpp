/*
 * Exercises the desktop replacement for the Android activity. Calls go in by Java method name,
 * settings steer the behaviour, update() moves the clock, and results come back as messages that
 * deliver() empties. An advertisement is an overlay that closes when its countdown runs out or
 * closeOverlay() is called, and only then posts its answer. Time is simulated, so nothing sleeps.
 * Unless a test changes them, advertisements are ready, give the reward and stay for 3 seconds,
 * and messages go to VemroAdManager.
 */
#include "engine/platform/desktop_android.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"

namespace silk {
namespace {

class DesktopAndroidTest : public ::testing::Test {
protected:
    void SetUp() override { log::setEcho(false); }
    void TearDown() override { log::setEcho(true); }

    // set() returns an empty string on success and the error text otherwise. ASSERT_EQ leaves only
    // this helper: the remaining settings are skipped, but the calling test goes on.
    void setAll(std::initializer_list<std::pair<const char*, const char*>> settings) {
        for (auto [k, v] : settings) ASSERT_EQ(android_.set(k, v), "") << k << " " << v;
    }
    std::vector<AndroidMessage> drain() {
        std::vector<AndroidMessage> out;
        android_.deliver([&](const AndroidMessage& m) { out.push_back(m); });
        return out;
    }

    DesktopAndroid android_;
    log::Capture log_;
};

TEST_F(DesktopAndroidTest, RewardedVideoCountsDownThenClosesWithTheReward) {
    setAll({{"ad-close-seconds", "2"}, {"target", "Ads"}});
    ASSERT_TRUE(android_.callBool("HasRewardVideo"));
    android_.call("ShowRewardVideo");
    EXPECT_TRUE(android_.overlay().shown);
    EXPECT_EQ(android_.overlay().kind, AdKind::Rewarded);
    EXPECT_EQ(android_.overlayTitle(), desktop_text::rewardedTitle);
    EXPECT_EQ(android_.overlayCountdown(), "2 秒后获得奖励");
    android_.update(1.5);
    EXPECT_DOUBLE_EQ(android_.overlay().secondsLeft, 0.5);
    // The countdown shows whole seconds, and 0.5 left reads as 1, so the player does not see 0
    // while the overlay is still up.
    EXPECT_EQ(android_.overlayCountdown(), "1 秒后获得奖励");
    EXPECT_TRUE(drain().empty());
    android_.update(0.5);
    EXPECT_FALSE(android_.overlay().shown);
    EXPECT_EQ(android_.overlayCountdown(), "");
    EXPECT_EQ(drain(), (std::vector<AndroidMessage>{{"Ads", "OnRewardVideoClose", "1"}}));
}

TEST_F(DesktopAndroidTest, RewardedCloseArgumentFollowsRewardSettingAndEarlyClose) {
    struct Case {
        const char* reward;
        bool closedEarly;
        const char* argument;
    };
    // The reward needs both the setting and a video that ran to its end, so only the first of the
    // four cases answers "1". The message itself comes in all four.
    for (Case c : {Case{"true", false, "1"}, Case{"false", false, "0"}, Case{"true", true, "0"},
                   Case{"false", true, "0"}}) {
        // A fresh object each time, because showing a video uses it up.
        DesktopAndroid a;
        ASSERT_EQ(a.set("reward", c.reward), "");
        a.call("ShowRewardVideo");
        if (c.closedEarly) a.closeOverlay();
        else a.update(100);
        std::vector<AndroidMessage> got;
        a.deliver([&](const AndroidMessage& m) { got.push_back(m); });
        ASSERT_EQ(got.size(), 1u) << c.reward << c.closedEarly;
        EXPECT_EQ(got[0].operation, "OnRewardVideoClose");
        EXPECT_EQ(got[0].argument, c.argument) << c.reward << " early " << c.closedEarly;
    }
}

TEST_F(DesktopAndroidTest, InterstitialClosesEarlyOrByItself) {
    android_.call("ShowInterstitial");
    EXPECT_EQ(android_.overlay().kind, AdKind::Interstitial);
    EXPECT_EQ(android_.set("close", "ad"), "");  // what a script's close press does
    EXPECT_EQ(drain(), (std::vector<AndroidMessage>{{"VemroAdManager", "OnInterstitialClose", ""}}));

    // The first show used the advertisement up. With a load time of 0 the next one is ready within
    // the Load call itself, without an update() in between.
    setAll({{"ad-load-seconds", "0"}});
    android_.call("LoadInterstitial");
    android_.call("ShowInterstitial");
    android_.update(3);  // the default stay
    EXPECT_FALSE(android_.overlay().shown);
    EXPECT_EQ(drain().size(), 1u);
}

TEST_F(DesktopAndroidTest, ZeroDurationStillAnswersOnlyOnTheNextUpdate) {
    setAll({{"ad-close-seconds", "0"}});
    android_.call("ShowRewardVideo");
    // Even at 0 seconds the show call posts nothing itself; the answer waits for the clock, so the
    // overlay is up at least until the next update().
    EXPECT_EQ(android_.pending(), 0u);
    android_.update(0.016);
    EXPECT_EQ(android_.pending(), 1u);
}

TEST_F(DesktopAndroidTest, ShowingUsesTheAdvertisementUpUntilTheNextIsLoaded) {
    setAll({{"ad-load-seconds", "1"}});
    android_.call("ShowRewardVideo");
    android_.closeOverlay();
    EXPECT_FALSE(android_.callBool("HasRewardVideo"));
    EXPECT_TRUE(android_.callBool("HasInterstitial"));  // the other kind is untouched
    android_.call("LoadRewardVideo");
    android_.update(0.6);
    android_.call("LoadRewardVideo");  // a second load does not restart the first
    EXPECT_FALSE(android_.callBool("HasRewardVideo"));
    // 0.6 + 0.4 reaches the one second only when counted from the first load; a restart at 0.6
    // would leave 0.6 still to go.
    android_.update(0.4);
    EXPECT_TRUE(android_.callBool("HasRewardVideo"));
}

TEST_F(DesktopAndroidTest, NothingReadyMeansNothingShownAndNoAnswer) {
    struct Case {
        const char* key;
        bool interstitial, video;
    };
    for (Case c : {Case{"ad-ready", false, false}, Case{"interstitial-ready", false, true},
                   Case{"video-ready", true, false}}) {
        DesktopAndroid a;
        log::Capture log;
        ASSERT_EQ(a.set(c.key, "false"), "");
        EXPECT_EQ(a.callBool("HasInterstitial"), c.interstitial) << c.key;
        EXPECT_EQ(a.callBool("HasRewardVideo"), c.video) << c.key;
        // Asks for a kind that is not ready: the interstitial when the video is available,
        // otherwise the video.
        a.call(c.video ? "ShowInterstitial" : "ShowRewardVideo");
        EXPECT_FALSE(a.overlay().shown) << c.key;
        // Far longer than an overlay stays, so one shown by mistake would have closed and answered
        // by now.
        a.update(100);
        EXPECT_EQ(a.pending(), 0u) << c.key;
        EXPECT_TRUE(log.contains(log::Level::Warning, "is ready; nothing is shown")) << c.key;
    }
    // Ready again once the network has some.
    DesktopAndroid a;
    a.set("ad-ready", "false");
    a.set("ad-ready", "true");
    EXPECT_TRUE(a.callBool("HasInterstitial"));
}

TEST_F(DesktopAndroidTest, SecondShowWhileOneIsUpIsIgnored) {
    android_.call("ShowInterstitial");
    android_.call("ShowRewardVideo");
    EXPECT_EQ(android_.overlay().kind, AdKind::Interstitial);
    EXPECT_TRUE(log_.contains(log::Level::Warning, "already showing"));
    android_.update(10);
    // One close message only: the refused video is dropped, not kept to be shown afterwards.
    EXPECT_EQ(drain().size(), 1u);
    EXPECT_TRUE(android_.callBool("HasRewardVideo"));  // the refused video was not used up
}

TEST_F(DesktopAndroidTest, LoginAnswersAfterItsDelayInOrder) {
    setAll({{"login-seconds", "1"}});
    android_.call("LoginGame");
    // The outcome is fixed when LoginGame is called, not when it answers. The first login, called
    // at 0, is due at 1.0 and still succeeds; the second, called at 0.5 after this change, is due
    // at 1.5 and fails.
    setAll({{"login", "fail"}});
    android_.update(0.5);
    android_.call("LoginGame");
    android_.update(0.5);
    EXPECT_EQ(drain(), (std::vector<AndroidMessage>{{"VemroAdManager", "LoginGameCallBack", "1"}}));
    android_.update(0.5);
    EXPECT_EQ(drain(), (std::vector<AndroidMessage>{{"VemroAdManager", "LoginGameCallBack", "0"}}));
}

TEST_F(DesktopAndroidTest, LoginWithoutDelayIsQueuedAndLoginNoneNeverAnswers) {
    setAll({{"login-seconds", "0"}});
    android_.call("LoginGame");
    // Unlike an advertisement, a login with no delay queues its answer during the call, before any
    // update().
    EXPECT_EQ(android_.pending(), 1u);
    drain();
    setAll({{"login", "none"}});
    android_.call("LoginGame");
    android_.update(1000);
    EXPECT_EQ(android_.pending(), 0u);
}

TEST_F(DesktopAndroidTest, AgreementDialogOpensOnRequestAndCloses) {
    EXPECT_FALSE(android_.agreementShown());
    android_.call("AlertUserAgreement");
    EXPECT_TRUE(android_.agreementShown());
    EXPECT_FALSE(android_.agreementText().empty());
    EXPECT_EQ(android_.set("close", "agreement"), "");
    EXPECT_FALSE(android_.agreementShown());
    setAll({{"agreement-dialog", "false"}});
    android_.call("AlertUserAgreement");
    EXPECT_FALSE(android_.agreementShown());
    EXPECT_EQ(android_.pending(), 0u);  // the agreement has no answer message
}

TEST_F(DesktopAndroidTest, ExitGameRunsTheQuitHandler) {
    android_.call("ExitGame");
    EXPECT_TRUE(android_.quitRequested());
    // Without a handler the request is remembered and a warning logged, but the program goes on.
    EXPECT_TRUE(log_.contains(log::Level::Warning, "nothing set up to quit"));
    int quits = 0;
    android_.onQuit([&] { ++quits; });
    android_.call("ExitGame");
    // One, although ExitGame was called twice: setting a handler does not replay the earlier
    // request.
    EXPECT_EQ(quits, 1);
}

TEST_F(DesktopAndroidTest, OffersExactlyTheActivityMethods) {
    for (const char* m : {"initMiMoNewSdk", "AlertUserAgreement", "LoginGame", "ExitGame", "LoadInterstitial",
                          "LoadRewardVideo", "ShowInterstitial", "ShowRewardVideo"}) {
        log_.clear();
        android_.call(m);
        EXPECT_FALSE(log_.contains(log::Level::Error, "")) << m;
        // Takes down what a Show call put up; otherwise ShowRewardVideo would be refused because
        // the interstitial is still showing.
        android_.closeOverlay();
    }
    // The closed advertisements left messages, which would spoil the pending() check at the end.
    drain();
    struct Bad {
        const char* method;
        JavaArgs args;
        bool asBool;
        const char* error;
    };
    const Bad bad[] = {
        {"initMiMoNewSDK", {}, false, "no method initMiMoNewSDK()"},  // names are case-sensitive
        {"HasInterstitial", {}, false, "returns boolean, called as void"},
        {"ShowRewardVideo", {}, true, "returns void, called as boolean"},
        {"LoginGame", {std::string("me")}, false, "takes no arguments"},
    };
    for (const Bad& b : bad) {
        log_.clear();
        // call() gives no value, so the comma expression supplies false and both branches are
        // bool.
        bool answer = b.asBool ? android_.callBool(b.method, b.args) : (android_.call(b.method, b.args), false);
        EXPECT_FALSE(answer) << b.method;
        EXPECT_TRUE(log_.contains(log::Level::Error, b.error)) << b.method;
    }
    // ShowRewardVideo called with the wrong return type must have no effect, not just log an
    // error.
    EXPECT_FALSE(android_.overlay().shown);
    EXPECT_EQ(android_.pending(), 0u);
}

TEST_F(DesktopAndroidTest, SettingsRefuseUnknownKeysAndBadValues) {
    // Mostly near misses: booleans are only true or false, names are matched in exact case, and
    // seconds must be finite, not negative and free of trailing text. "nan" and "inf" need a check
    // of their own, since the usual number parsers accept them.
    const std::pair<const char*, const char*> refused[] = {
        {"ad-ready", "yes"},        {"reward", "1"},           {"reward", ""},
        {"ad-close-seconds", "-1"}, {"ad-close-seconds", "x"}, {"ad-close-seconds", "nan"},
        {"ad-load-seconds", "inf"}, {"login-seconds", "2s"},   {"login", "OK"},
        {"close", "video"},         {"target", ""},            {"adready", "true"},
    };
    for (auto [key, value] : refused) {
        std::string error = android_.set(key, value);
        EXPECT_NE(error, "") << key << " " << value;
        // The message has to name the key, so that a bad line in a list of settings can be found.
        EXPECT_NE(error.find(key), std::string::npos) << error;
    }
    // Nothing refused changed the behaviour: still ready, rewarded, 3 seconds.
    android_.call("ShowRewardVideo");
    EXPECT_DOUBLE_EQ(android_.overlay().secondsLeft, 3);
    android_.update(3);
    EXPECT_EQ(drain(), (std::vector<AndroidMessage>{{"VemroAdManager", "OnRewardVideoClose", "1"}}));
}

TEST_F(DesktopAndroidTest, ClockIgnoresTimeThatDoesNotMoveForward) {
    android_.call("ShowInterstitial");
    // Let through, a negative step would lengthen the countdown, infinity would close the overlay
    // at once, and NaN would stick in secondsLeft, where every ordering comparison is false and
    // the overlay might never close.
    for (double dt : {0.0, -5.0, std::nan(""), double(INFINITY)}) android_.update(dt);
    EXPECT_TRUE(android_.overlay().shown);
    EXPECT_DOUBLE_EQ(android_.overlay().secondsLeft, 3);
}

}  // namespace
}  // namespace silk
