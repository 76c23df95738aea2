#pragma once
// The lose screen of web-fighting and climbing levels; the level's own code shows it when the hero
// dies. It stops the level's touches, offers a retry that puts the hero back where he fell, and shows
// the no-thanks button 2 seconds after every opening.
//
// Retry finds what resumes the level by type (LevelRetry, level_retry.h), so the screens need no
// level kind: the climbing hero's health if the scene has it, else the web-fighting manager. Either
// hides this screen again. With neither, Retry only gives the level its touches back.
//
// Scene use: the revive button (behind a rewarded advertisement) → its reward event → Retry and
// FailedRestartUmeng, its failure event → ShowNoThanksButton; the no-thanks button →
// DisableNoThanksButton and an interstitial, whose event → the level loader's LoadScene("Lobby") and
// FailedBackUmeng.

#include "engine/core/describe.h"

class GlobalConfig;

class LoseScreen : public silk::Component {
public:
    silk::Ref<silk::GameObject> _noThanksButton;
    bool _noThanksStop = false;
    silk::Ref<GlobalConfig> _global;

    static constexpr float kNoThanksDelay = 2.0f;

    static void describe(silk::Describe<LoseScreen>& d);

    void onEnable() override;

    void Retry();
    void ShowNoThanksButton();
    void DisableNoThanksButton();
    void FailedRestartUmeng();
    void FailedBackUmeng();

private:
    silk::Sequence ShowNoThanksButton(float timer);
};
