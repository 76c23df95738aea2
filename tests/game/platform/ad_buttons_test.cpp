// The rewarded and interstitial buttons: which event fires, when, and what analytics it sends.
#include "game/platform/interstitial_button.h"
#include "game/platform/rewarded_button.h"
#include "game/platform/vemro_ad_manager.h"
#include "game/platform/vemro_analysis.h"
#include "tests/game/platform/platform_fixture.h"

namespace {

using platformtest::PlatformTest;
using Methods = std::vector<std::string>;
using Events = std::vector<std::string>;

// Stands in for a screen: its operations are what the buttons' events are bound to in the scene.
class ScreenProbe : public silk::Component {
public:
    // Calls are kept in the order they come, and nothing empties the list, so the tests compare it
    // whole: a missing, doubled or swapped event fails as clearly as a wrong one. Each case in a
    // loop needs a new screen to start from an empty list.
    std::vector<std::string> heard;
    // The scene text binds the buttons' events to these names as strings, so a name changed here
    // must be changed in every "op" of the JSON as well.
    static void describe(silk::Describe<ScreenProbe>& d) {
        d.op("Reward", &ScreenProbe::Reward);
        d.op("NoReward", &ScreenProbe::NoReward);
        d.op("GoOn", &ScreenProbe::GoOn);
    }
    void Reward() { heard.push_back("reward"); }
    void NoReward() { heard.push_back("no-reward"); }
    void GoOn() { heard.push_back("go-on"); }
};
SILK_COMPONENT(ScreenProbe);

// The screen first and the run-long objects under one root last: see platform_services.json.
std::string sceneText(bool noAds) {
    // One flag is spliced into the JSON as a bare true or false, so it arrives as a boolean and
    // not as a string. "button" and "buttonImage" both name the object "rv", which carries the
    // Button and the Image side by side.
    return std::string(R"({"objects": [
  {"id": "screen", "name": "Screen", "components": [{"type": "ScreenProbe"}], "children": [
    {"id": "rv", "name": "DoubleCoins", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
      {"type": "RewardedButton", "fields": {
       "button": "rv", "buttonImage": "rv",
       "rewardReceivedEvent": [{"target": "screen", "component": "ScreenProbe", "op": "Reward"}],
       "rewardFailedEvent": [{"target": "screen", "component": "ScreenProbe", "op": "NoReward"}]}}]},
    {"name": "Continue", "components": [{"type": "InterstitialButton", "fields": {
       "receivedOrFailedEvent": [{"target": "screen", "component": "ScreenProbe", "op": "GoOn"}]}}]}
  ]},
  {"id": "services", "name": "Services", "children": [
    {"name": "VemroAdManager", "components": [{"type": "VemroAdManager", "fields": {"NoAds": )") +
           (noAds ? "true" : "false") + R"(}}]},
    {"name": "VemroAnalysis", "components": [{"type": "VemroAnalysis"}]}
  ]}
]})";
}

// The three pointers are looked up by build() and belong to the world. After clearWorld() they
// point at destroyed objects until the next build() sets them again.
class AdButtonsTest : public PlatformTest {
protected:
    void build(bool noAds = false) {
        attach(sceneText(noAds));
        screen_ = world_.findObjectOfType<ScreenProbe>();
        rewarded_ = world_.findObjectOfType<RewardedButton>();
        interstitial_ = world_.findObjectOfType<InterstitialButton>();
        ASSERT_TRUE(screen_ && rewarded_ && interstitial_);
        frames(1);
        // Creating the services leaves records of its own, such as the analytics "init". Both
        // recorders are emptied after the first frame, so a test sees only what its own presses
        // cause.
        records_.clear();
        bridge_.clear();
    }
    // Ends the scene and the run-long objects, so the next case starts a fresh run.
    void clearWorld() {
        // Screen and Services are separate roots, so each is destroyed by itself. The frame lets
        // the destruction happen before the instances are checked; a manager left over would carry
        // its NoAds value into the next case.
        world_.destroy(&screen_->gameObject());
        world_.destroy(world_.findByPath("Services"));
        frames(1);
        ASSERT_FALSE(VemroAdManager::Instance || VemroAnalysis::Instance);
    }
    bool androidSays(const std::string& operation, const std::string& argument) {
        return answer("VemroAdManager", operation, argument);
    }
    // Reads through screen_, so it must not be called once the screen is destroyed.
    Events heard() const { return screen_->heard; }

    ScreenProbe* screen_ = nullptr;
    RewardedButton* rewarded_ = nullptr;
    InterstitialButton* interstitial_ = nullptr;
};

TEST_F(AdButtonsTest, RewardedNotReadyFailsAtOnceAndSendsNothing) {
    build();
    // No answer was set for HasRewardVideo, so the press stops at that one question:
    // ShowRewardVideo is not called and the failure event comes within the call itself.
    rewarded_->callOp("ShowRewardedAd");
    EXPECT_EQ(heard(), Events{"no-reward"});
    EXPECT_EQ(bridge_.methods(), Methods{"HasRewardVideo"});
    EXPECT_TRUE(records_.events().empty());
}

TEST_F(AdButtonsTest, RewardedVideoEndsInExactlyOneEventByTheCloseArgument) {
    struct Case {
        const char* argument;
        Events expected;
        Events analytics;
    };
    // Of these arguments only "1" grants. The empty one counts as a refusal, and a refusal leaves
    // no trace in the analytics.
    const Case cases[] = {
        {"1", {"reward"}, {"rewardAd"}},
        {"0", {"no-reward"}, {}},  // closed early: no reward, no "rewardAd"
        {"", {"no-reward"}, {}},
    };
    for (const Case& c : cases) {
        build();
        bridge_.answer("HasRewardVideo", true);
        rewarded_->ShowRewardedAd();
        // The button asks, then the bridge asks again before showing.
        EXPECT_EQ(bridge_.methods(), (Methods{"HasRewardVideo", "HasRewardVideo", "ShowRewardVideo"}));
        // Ten frames without an event show that the result waits for the close message, not for
        // the showing or for time to pass.
        frames(10);
        EXPECT_TRUE(heard().empty()) << c.argument;
        androidSays("OnRewardVideoClose", c.argument);
        EXPECT_EQ(heard(), c.expected) << c.argument;
        EXPECT_EQ(records_.events(), c.analytics) << c.argument;
        clearWorld();
    }
}

TEST_F(AdButtonsTest, PressingAgainWhileAVideoShowsGivesOneResult) {
    build();
    bridge_.answer("HasRewardVideo", true);
    rewarded_->ShowRewardedAd();
    // The second press comes while the first video still waits for its close. One close must then
    // give one reward and one "rewardAd"; a result per press would make the list reward, reward.
    rewarded_->ShowRewardedAd();
    androidSays("OnRewardVideoClose", "1");
    EXPECT_EQ(heard(), Events{"reward"});
    EXPECT_EQ(records_.events(), Events{"rewardAd"});
}

TEST_F(AdButtonsTest, NoAdsRewardsAtOnceWithoutTheAndroidSide) {
    build(/*noAds=*/true);
    rewarded_->ShowRewardedAd();
    EXPECT_EQ(heard(), Events{"reward"});
    EXPECT_EQ(records_.events(), Events{"rewardAd"});
    // Not even HasRewardVideo is asked here, unlike the interstitial, which asks HasInterstitial
    // under NoAds too. The reward still counts in the analytics.
    EXPECT_TRUE(bridge_.calls().empty());
}

TEST_F(AdButtonsTest, DirectGrantAndFailOperations) {
    build();
    // These operations skip the manager and give the result directly. Done and CallBack(true) each
    // send "rewardAd", Fail and CallBack(false) send nothing, so four events come with two
    // analytics entries.
    rewarded_->callOp("RewardedAdDoneCallback");
    rewarded_->callOp("RewardedAdFailCallback");
    rewarded_->callOp("RewardedAdCallBack", true);
    rewarded_->callOp("RewardedAdCallBack", false);
    EXPECT_EQ(heard(), (Events{"reward", "no-reward", "reward", "no-reward"}));
    EXPECT_EQ(records_.events(), (Events{"rewardAd", "rewardAd"}));
}

TEST_F(AdButtonsTest, AButtonGoneBeforeTheCloseIsLeftAlone) {
    build();
    bridge_.answer("HasRewardVideo", true);
    rewarded_->ShowRewardedAd();
    // The button is a child of Screen and goes with it, while the manager under Services stays and
    // still holds the pending request.
    world_.destroy(&screen_->gameObject());
    frames(1);
    EXPECT_NO_FATAL_FAILURE(androidSays("OnRewardVideoClose", "1"));
    // The close says "1", yet no "rewardAd" is sent, because the button that would send it is
    // gone. The manager's callback must be empty afterwards, so that the old request is not
    // answered again by a later video.
    EXPECT_TRUE(records_.events().empty());
    EXPECT_FALSE(VemroAdManager::Instance->mRewardVideoCallBack);
}

TEST_F(AdButtonsTest, WithoutAnAdManagerTheRewardFailsWithAnError) {
    // This scene has no Services root, so neither the manager nor the analytics exists. build() is
    // not used, and the components are looked up in the world directly.
    attach(R"({"objects": [{"id": "screen", "name": "Screen", "components": [{"type": "ScreenProbe"}],
      "children": [{"name": "Rv", "components": [{"type": "RewardedButton", "fields": {
        "rewardFailedEvent": [{"target": "screen", "component": "ScreenProbe", "op": "NoReward"}]}}]},
                   {"name": "Int", "components": [{"type": "InterstitialButton", "fields": {
        "receivedOrFailedEvent": [{"target": "screen", "component": "ScreenProbe", "op": "GoOn"}]}}]}]}]})");
    world_.findObjectOfType<RewardedButton>()->ShowRewardedAd();
    world_.findObjectOfType<InterstitialButton>()->ShowInterstitialAd();
    // The interstitial has one event for both outcomes, so the player goes on even when no ad
    // could be asked for. The rewarded button reports a failure, never a reward.
    EXPECT_EQ(world_.findObjectOfType<ScreenProbe>()->heard, (Events{"no-reward", "go-on"}));
    EXPECT_EQ(log_.count("no VemroAdManager"), 2);
}

TEST_F(AdButtonsTest, InterstitialAlwaysEndsInItsEvent) {
    struct Case {
        const char* name;
        bool noAds;
        bool ready;
        Methods calls;
        bool waitsForClose;
        Events analytics;
    };
    // HasInterstitial appears twice only where the ad is shown: once from the button's check and
    // once more before ShowInterstitial. With NoAds and an ad ready, the check is made once, the
    // showing is skipped and "interstitialAd" is still sent. With none ready nothing is sent,
    // whatever NoAds says.
    const Case cases[] = {
        {"none ready", false, false, {"HasInterstitial"}, false, {}},
        {"shown", false, true, {"HasInterstitial", "HasInterstitial", "ShowInterstitial"}, true, {"interstitialAd"}},
        {"NoAds, none ready", true, false, {"HasInterstitial"}, false, {}},
        {"NoAds, ready: not shown", true, true, {"HasInterstitial"}, false, {"interstitialAd"}},
    };
    for (const Case& c : cases) {
        build(c.noAds);
        bridge_.answer("HasInterstitial", c.ready);
        interstitial_->callOp("ShowInterstitialAd");
        EXPECT_EQ(bridge_.methods(), c.calls) << c.name;
        // Only the shown ad holds the event back until its close. In the other rows it must
        // already have fired inside the press, as no frame runs before the check below.
        if (c.waitsForClose) {
            frames(5);
            EXPECT_TRUE(heard().empty()) << c.name;
            androidSays("OnInterstitialClose", "");
        }
        EXPECT_EQ(heard(), Events{"go-on"}) << c.name;
        EXPECT_EQ(records_.events(), c.analytics) << c.name;
        clearWorld();
    }
}

TEST_F(AdButtonsTest, InterstitialDirectOperations) {
    build();
    // Both operations raise the same event, but only the first counts as an ad seen, hence two
    // "go-on" and a single "interstitialAd".
    interstitial_->callOp("InterstitialAdCallback");
    interstitial_->callOp("InterstitialAdFailed");
    EXPECT_EQ(heard(), (Events{"go-on", "go-on"}));
    EXPECT_EQ(records_.events(), Events{"interstitialAd"});
}

}  // namespace
