#pragma once
// The game's one door to the Android side for advertisements, the login, the user-agreement dialog
// and leaving the game. Requests are Java calls by name on the main activity; answers come back as
// messages addressed to this component's scene object, which the template names "VemroAdManager".
//
// One copy lives for the whole run (Instance); a copy in a later scene removes itself.
//
// Callbacks are kept until the Android side answers, possibly after the asking scene is gone, so a
// caller must not capture a raw `this`: capture a silk::Ref to the component and check it.
//
//   if (auto* ads = VemroAdManager::Instance.get(); ads && ads->HasRewardVideo())
//       ads->ShowRewardVideo([self = silk::Ref<MyScreen>(this)](bool rewarded) {
//           if (auto* s = self.get()) s->OnReward(rewarded);
//       });

#include <functional>
#include <string>

#include "engine/core/describe.h"
#include "engine/core/sequence.h"
#include "engine/platform/android_bridge.h"

class VemroAdManager : public silk::Component {
public:
    // Null until the first copy is created, and again once it is destroyed.
    static silk::Ref<VemroAdManager> Instance;

    // Test switch: rewarded videos and interstitials count as shown (rewarded videos as rewarded)
    // without asking the Android side. Set in the scene only.
    bool NoAds = false;

    std::function<void()> mInterstitialCallBack;
    std::function<void(bool)> mRewardVideoCallBack;
    std::function<void(bool)> mLoginGameCallBack;

    static constexpr float kReloadDelay = 2.0f;

    static void describe(silk::Describe<VemroAdManager>& d);

    void onCreate() override;
    void onDestroy() override;

    // Requests.
    void InitMiMoNewSdk();
    void AlertUserAgreement();
    void LoginGame(std::function<void(bool)> callBack);
    void ExitGame();
    void LoadInterstitial();
    void LoadRewardVideo();
    bool HasInterstitial();
    bool HasRewardVideo();
    // Calls back when the interstitial closes, or at once when none is ready.
    void ShowInterstitial(std::function<void()> callBack);
    // Calls back when the video closes. With no video ready nothing happens and the callback is
    // dropped: ask HasRewardVideo() first.
    void ShowRewardVideo(std::function<void(bool)> callBack);

    // Messages from the Android side.
    void LoginGameCallBack(const std::string& isSuccess);
    void OnInterstitialClose(const std::string& ignored);
    void OnRewardVideoClose(const std::string& isReward);

private:
    // The main activity lives in the app's bridge, which may be swapped (tests, shutdown); looking it
    // up at each call never leaves a dangling handle behind.
    silk::AndroidBridge& mJo() const { return silk::android(); }
    silk::Sequence delayCall(std::function<void()> callBack, float delay);
};
