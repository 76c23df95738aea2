/*
 * Turns requests into calls by name on the Android bridge and holds one callback each for login,
 * interstitial and rewarded video until the matching answer arrives. A closed advertisement also
 * schedules the loading of the next one. With NoAds set, the show methods answer at once and leave
 * the bridge alone.
 */
#include "game/platform/vemro_ad_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/save/first_copy.h"

SILK_COMPONENT(VemroAdManager);

silk::Ref<VemroAdManager> VemroAdManager::Instance;

void VemroAdManager::describe(silk::Describe<VemroAdManager>& d) {
    d.field("NoAds", &VemroAdManager::NoAds);
    d.op("InitMiMoNewSdk", &VemroAdManager::InitMiMoNewSdk);
    d.op("AlertUserAgreement", &VemroAdManager::AlertUserAgreement);
    d.op("ExitGame", &VemroAdManager::ExitGame);
    d.op("LoadInterstitial", &VemroAdManager::LoadInterstitial);
    d.op("LoadRewardVideo", &VemroAdManager::LoadRewardVideo);
    d.op("LoginGameCallBack", &VemroAdManager::LoginGameCallBack);
    d.op("OnInterstitialClose", &VemroAdManager::OnInterstitialClose);
    d.op("OnRewardVideoClose", &VemroAdManager::OnRewardVideoClose);
}

void VemroAdManager::onCreate() {
    keepFirstCopy(*this, Instance);
}

void VemroAdManager::onDestroy() {
    releaseFirstCopy(*this, Instance);
}

void VemroAdManager::InitMiMoNewSdk() { mJo().call("initMiMoNewSdk"); }

void VemroAdManager::AlertUserAgreement() { mJo().call("AlertUserAgreement"); }

// There is one slot for logins: asking again before the answer replaces the earlier callback,
// which is then never called.
void VemroAdManager::LoginGame(std::function<void(bool)> callBack) {
    mJo().call("LoginGame");
    mLoginGameCallBack = std::move(callBack);
}

void VemroAdManager::ExitGame() { mJo().call("ExitGame"); }

void VemroAdManager::LoadInterstitial() { mJo().call("LoadInterstitial"); }

void VemroAdManager::LoadRewardVideo() { mJo().call("LoadRewardVideo"); }

bool VemroAdManager::HasInterstitial() { return mJo().callBool("HasInterstitial"); }

bool VemroAdManager::HasRewardVideo() {
    // Callers that ask first must still go on to ShowRewardVideo, which grants the reward at once
    // under NoAds.
    if (NoAds) return true;
    return mJo().callBool("HasRewardVideo");
}

void VemroAdManager::ShowInterstitial(std::function<void()> callBack) {
    if (NoAds) {
        if (callBack) callBack();
        return;
    }
    if (HasInterstitial()) {
        // Stored before the call, so an answer that comes back during it already finds the
        // callback.
        mInterstitialCallBack = std::move(callBack);
        mJo().call("ShowInterstitial");
        return;
    }
    // Nothing was ready, but the caller still gets its callback and can move on.
    if (callBack) callBack();
}

void VemroAdManager::ShowRewardVideo(std::function<void(bool)> callBack) {
    if (NoAds) {
        if (callBack) callBack(true);
        return;
    }
    if (HasRewardVideo()) {
        mRewardVideoCallBack = std::move(callBack);
        mJo().call("ShowRewardVideo");
        return;
    }
    silk::log::warning("VemroAdManager: ShowRewardVideo with no rewarded video ready; nothing is shown");
}

// Each answer takes its callback out before calling it, so a callback that asks again at once keeps
// its new request waiting.

void VemroAdManager::LoginGameCallBack(const std::string& isSuccess) {
    if (!mLoginGameCallBack) {
        silk::log::info("VemroAdManager: LoginGameCallBack with no login waiting");
        return;
    }
    auto callBack = std::exchange(mLoginGameCallBack, nullptr);
    // Only the exact text "1" means success; an empty or different text reports a failed login.
    callBack(isSuccess == "1");
}

void VemroAdManager::OnInterstitialClose(const std::string&) {
    if (auto callBack = std::exchange(mInterstitialCallBack, nullptr)) callBack();
    // The reload is scheduled even when no callback was waiting, so the next interstitial is
    // requested after every close.
    startSequence(delayCall([this] { LoadInterstitial(); }, kReloadDelay), "delayCall");
}

void VemroAdManager::OnRewardVideoClose(const std::string& isReward) {
    if (auto callBack = std::exchange(mRewardVideoCallBack, nullptr)) callBack(isReward == "1");
    startSequence(delayCall([this] { LoadRewardVideo(); }, kReloadDelay), "delayCall");
}

// Both parameters are taken by value, so the coroutine keeps its own copies while suspended; a
// reference to the caller's temporary function would dangle by the time the delay ends.
silk::Sequence VemroAdManager::delayCall(std::function<void()> callBack, float delay) {
    co_await silk::Seconds(delay);
    callBack();
}
