// The ad and account bridge: Java calls by name, waiting callbacks, answers, reloads, one copy.
#include "game/platform/vemro_ad_manager.h"

#include <optional>

#include "tests/game/platform/platform_fixture.h"

namespace {

using platformtest::PlatformTest;
using Methods = std::vector<std::string>;

// The object's name matters: the Android side addresses its answers to "VemroAdManager".
const char* kManagerScene = R"({"objects": [
  {"name": "VemroAdManager", "components": [{"type": "VemroAdManager"}]}
]})";

// Tests both directions of the bridge. Calls going out are recorded by bridge_, and answers coming
// in are sent with close, which goes through the same delivery as in the app.
class VemroAdManagerTest : public PlatformTest {
protected:
    // NoAds is set through the scene's fields. No frame is run before the check, so attaching the
    // scene has to be enough to set Instance.
    VemroAdManager& manager(bool noAds = false) {
        attach(noAds ? R"({"objects": [{"name": "VemroAdManager",
                          "components": [{"type": "VemroAdManager", "fields": {"NoAds": true}}]}]})"
                     : kManagerScene);
        EXPECT_TRUE(VemroAdManager::Instance);
        return *VemroAdManager::Instance;
    }
    // Sends any operation to the manager's object, the login answer included, and returns whether
    // it was delivered.
    bool close(const std::string& operation, const std::string& argument) {
        return answer("VemroAdManager", operation, argument);
    }
};

TEST_F(VemroAdManagerTest, ForwardersCallTheirJavaMethodsByName) {
    VemroAdManager& ads = manager();
    // The operation name comes first and the Java method second. They differ only for
    // InitMiMoNewSdk, whose Java method begins with a small letter.
    const std::pair<const char*, const char*> cases[] = {
        {"InitMiMoNewSdk", "initMiMoNewSdk"},  {"AlertUserAgreement", "AlertUserAgreement"},
        {"ExitGame", "ExitGame"},              {"LoadInterstitial", "LoadInterstitial"},
        {"LoadRewardVideo", "LoadRewardVideo"},
    };
    // Goes through callOp, so the operations must also be registered under these names and not
    // just exist as methods.
    for (auto [op, method] : cases) {
        bridge_.clear();
        ASSERT_TRUE(ads.callOp(op)) << op;
        EXPECT_EQ(bridge_.methods(), Methods{method}) << op;
    }
    bridge_.clear();
    bridge_.answer("HasInterstitial", true);
    EXPECT_TRUE(ads.HasInterstitial());
    // No answer was prepared for this method, and the recording bridge then reports false.
    EXPECT_FALSE(ads.HasRewardVideo());
    EXPECT_EQ(bridge_.methods(), (Methods{"HasInterstitial", "HasRewardVideo"}));
    // Both questions have to be made as calls that return a bool, not as plain calls without a
    // result.
    EXPECT_TRUE(bridge_.calls()[0].returnsBool && bridge_.calls()[1].returnsBool);
}

// With NoAds set, showing either kind of ad calls back immediately and a rewarded video always
// counts as ready, all without a Java call. HasInterstitial is the exception and still asks.
TEST_F(VemroAdManagerTest, NoAdsGrantsAtOnceWithoutAskingButStillAsksForInterstitials) {
    VemroAdManager& ads = manager(/*noAds=*/true);
    EXPECT_TRUE(ads.HasRewardVideo());
    // An optional keeps "not called yet" apart from "called with false".
    std::optional<bool> rewarded;
    ads.ShowRewardVideo([&](bool r) { rewarded = r; });
    EXPECT_EQ(rewarded, true);
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    ads.ShowRewardVideo(nullptr);  // no callback given: nothing to call, nothing breaks
    ads.ShowInterstitial(nullptr);
    EXPECT_TRUE(bridge_.calls().empty());
    // Nothing is left waiting, so a later close cannot grant a second time.
    EXPECT_FALSE(ads.mRewardVideoCallBack || ads.mInterstitialCallBack);

    bridge_.answer("HasInterstitial", true);
    EXPECT_TRUE(ads.HasInterstitial());
    EXPECT_EQ(bridge_.methods(), Methods{"HasInterstitial"});
}

TEST_F(VemroAdManagerTest, RewardedVideoShownWhenReadyAndCallsBackOnClose) {
    VemroAdManager& ads = manager();
    bridge_.answer("HasRewardVideo", true);
    std::optional<bool> rewarded;
    ads.ShowRewardVideo([&](bool r) { rewarded = r; });
    // Readiness is asked first, and only a yes leads to the show call.
    EXPECT_EQ(bridge_.methods(), (Methods{"HasRewardVideo", "ShowRewardVideo"}));
    frames(3);
    // This tests that the optional is still empty: passing frames alone must not answer the
    // request.
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(close("OnRewardVideoClose", "1"));
    EXPECT_EQ(rewarded, true);
    EXPECT_FALSE(ads.mRewardVideoCallBack);
}

// The callback must not be stored when no video is ready, or the stray close below would hand out
// a reward for a video that was never shown.
TEST_F(VemroAdManagerTest, RewardedVideoNotReadyShowsNothingAndNeverCallsBack) {
    VemroAdManager& ads = manager();
    bool called = false;
    ads.ShowRewardVideo([&](bool) { called = true; });
    EXPECT_EQ(bridge_.methods(), Methods{"HasRewardVideo"});
    EXPECT_FALSE(ads.mRewardVideoCallBack);
    EXPECT_TRUE(log_.contains(silk::log::Level::Warning, "no rewarded video ready"));
    close("OnRewardVideoClose", "1");  // a stray answer finds nobody waiting
    EXPECT_FALSE(called);
}

// Unlike a rewarded video, an interstitial that is not ready still calls back, so a caller that
// waits for it before going on is not stuck.
TEST_F(VemroAdManagerTest, InterstitialNotReadyCallsBackAtOnceReadyOneWaitsForTheClose) {
    VemroAdManager& ads = manager();
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bridge_.methods(), Methods{"HasInterstitial"});

    bridge_.clear();
    bridge_.answer("HasInterstitial", true);
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(bridge_.methods(), (Methods{"HasInterstitial", "ShowInterstitial"}));
    EXPECT_EQ(closed, 1);
    close("OnInterstitialClose", "");
    EXPECT_EQ(closed, 2);
    close("OnInterstitialClose", "");  // cleared once called
    EXPECT_EQ(closed, 2);
}

// There is one slot for the waiting callback. The second request replaces the first, whose
// callback is never called, and the first close empties the slot, so the second close finds
// nobody.
TEST_F(VemroAdManagerTest, TwoRewardedRequestsBeforeACloseOnlyTheSecondIsAnswered) {
    VemroAdManager& ads = manager();
    bridge_.answer("HasRewardVideo", true);
    int first = 0, second = 0;
    ads.ShowRewardVideo([&](bool) { ++first; });
    ads.ShowRewardVideo([&](bool) { ++second; });
    close("OnRewardVideoClose", "1");
    close("OnRewardVideoClose", "1");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The argument is compared as exact text: " 1" and "true" both count as no reward.
TEST_F(VemroAdManagerTest, OnlyTheArgumentOneCountsAsReward) {
    VemroAdManager& ads = manager();
    bridge_.answer("HasRewardVideo", true);
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"", false}, {"true", false}, {" 1", false}};
    for (auto [argument, expected] : cases) {
        std::optional<bool> rewarded;
        ads.ShowRewardVideo([&](bool r) { rewarded = r; });
        close("OnRewardVideoClose", argument);
        EXPECT_EQ(rewarded, expected) << '"' << argument << '"';
    }
}

// The reload follows the close itself, whether or not a callback is waiting.
TEST_F(VemroAdManagerTest, EachCloseReloadsExactlyOnceTwoSecondsLater) {
    manager();
    struct Case {
        const char* close;
        const char* reload;
    };
    for (Case c : {Case{"OnRewardVideoClose", "LoadRewardVideo"}, Case{"OnInterstitialClose", "LoadInterstitial"}}) {
        bridge_.clear();
        close(c.close, "1");  // nobody waits: only the reload follows
        // Checks just before and just after the two seconds: nothing at 1.9 s, one reload by about
        // 2.05 s. The five further seconds show that it does not repeat.
        runFor(1.9);
        EXPECT_EQ(bridge_.count(c.reload), 0) << c.close;
        runFor(0.15);
        EXPECT_EQ(bridge_.count(c.reload), 1) << c.close;
        runFor(5);
        EXPECT_EQ(bridge_.methods(), Methods{c.reload}) << c.close;
    }
    // Two closes close together: two reloads, each on its own schedule.
    bridge_.clear();
    // The closes come at 0 s and 1 s, so the reloads are due at 2 s and 3 s. The counts are read
    // at about 2.05 s, 3.05 s and 8.05 s, and have to be 1, 2 and 2.
    close("OnRewardVideoClose", "0");
    runFor(1);
    close("OnRewardVideoClose", "0");
    runFor(1.05);
    EXPECT_EQ(bridge_.count("LoadRewardVideo"), 1);
    runFor(1);
    EXPECT_EQ(bridge_.count("LoadRewardVideo"), 2);
    runFor(5);
    EXPECT_EQ(bridge_.count("LoadRewardVideo"), 2);
}

// The second answer is always "1". In the rows that expect false it would change the result if the
// callback were still waiting.
TEST_F(VemroAdManagerTest, LoginAnswersOnceWithTheResult) {
    VemroAdManager& ads = manager();
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"", false}};
    for (auto [argument, expected] : cases) {
        bridge_.clear();
        int calls = 0;
        std::optional<bool> result;
        ads.LoginGame([&](bool ok) {
            ++calls;
            result = ok;
        });
        EXPECT_EQ(bridge_.methods(), Methods{"LoginGame"});
        close("LoginGameCallBack", argument);
        close("LoginGameCallBack", "1");
        EXPECT_EQ(calls, 1) << argument;
        EXPECT_EQ(result, expected) << argument;
    }
}

// The slot has to be emptied before the callback runs. Clearing it afterwards would wipe out the
// request made inside the callback, and the second answer would reach nobody.
TEST_F(VemroAdManagerTest, ACallbackThatAsksAgainKeepsItsNewRequestWaiting) {
    VemroAdManager& ads = manager();
    bridge_.answer("HasRewardVideo", true);
    std::vector<bool> results;
    ads.ShowRewardVideo([&](bool first) {
        results.push_back(first);
        ads.ShowRewardVideo([&](bool second) { results.push_back(second); });
    });
    close("OnRewardVideoClose", "0");
    ASSERT_TRUE(ads.mRewardVideoCallBack);
    close("OnRewardVideoClose", "1");
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

// The callback is set before the second scene loads, so the test also shows that a waiting request
// survives the change of scene.
TEST_F(VemroAdManagerTest, SurvivesSceneLoadsAndASecondCopyRemovesItself) {
    useScenes({{"First", kManagerScene}, {"Second", kManagerScene}});
    ASSERT_TRUE(world_.loadScene("First"));
    frames(1);
    VemroAdManager* first = VemroAdManager::Instance.get();
    ASSERT_TRUE(first);
    bridge_.answer("HasRewardVideo", true);
    bool rewarded = false;
    first->ShowRewardVideo([&](bool r) { rewarded = r; });

    ASSERT_TRUE(world_.loadScene("Second"));
    // These frames give the second copy time to remove itself before the managers are counted.
    frames(2);
    EXPECT_EQ(VemroAdManager::Instance.get(), first);
    EXPECT_EQ(world_.findObjectsOfType<VemroAdManager>(true).size(), 1u);
    EXPECT_TRUE(first->gameObject().scene()->isPersistent());
    EXPECT_TRUE(log_.contains("removes itself"));
    // The survivor still takes the Android side's answers by its object's name.
    EXPECT_TRUE(close("OnRewardVideoClose", "1"));
    EXPECT_TRUE(rewarded);
}

// Instance has to read as null once the object is gone instead of pointing at a destroyed manager;
// the frame lets the destruction take effect. If it kept the old value, a new manager would take
// itself for a second copy.
TEST_F(VemroAdManagerTest, InstanceReadsNullOnceTheManagerIsDestroyed) {
    VemroAdManager& ads = manager();
    world_.destroy(&ads.gameObject());
    frames(1);
    EXPECT_FALSE(VemroAdManager::Instance);
    attach(kManagerScene, "Again");  // a new run of the same process gets a new instance
    EXPECT_TRUE(VemroAdManager::Instance);
}

}  // namespace
