#pragma once
// The end of a web-fighting level: reports its start, plays the win (confetti, the completion report,
// then the win screen, or the chests screen first when three keys wait) and the loss (the hero dies,
// the lose screen), and resumes a lost level when the player retries. Wins raise and losses lower the
// enemies' stored extra speed, which the next level's configuration turns into their walking speed.

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/screens/level_retry.h"

class CharacterShootingWebFighting;
class ConfigWebFighting;

class WinLoseManagerWebFighting : public LevelRetry {
public:
    silk::Ref<CharacterShootingWebFighting> _characterShooting;
    silk::Ref<silk::GameObject> _playScreen;
    silk::Ref<silk::GameObject> _winScreen;
    silk::Ref<silk::GameObject> _loseScreen;
    silk::Ref<silk::GameObject> _confetti;
    silk::Ref<ConfigWebFighting> _config;
    // The level is won, the moment the last enemy falls (for its fanfare).
    silk::Event<> onWin;

    // The win screen follows Win() after 2 + 2 + 1 seconds.
    static constexpr float kWinFirstWait = 2.0f, kWinConfettiWait = 2.0f, kWinLastWait = 1.0f;

    static void describe(silk::Describe<WinLoseManagerWebFighting>& d);

    void onCreate() override;
    void onStart() override;

    void Win();
    // `timer`: seconds from the fatal hit to the lose screen.
    void Lose(float timer);
    static constexpr int kRetryPriority = 10;
    int retryPriority() const override { return kRetryPriority; }
    void Retry() override;

    // A loss is under way or shown (between Lose and Retry).
    bool losing() const { return losing_; }
    bool winning() const { return winning_; }

private:
    silk::Sequence winSequence();
    silk::Sequence loseSequence(float timer);
    void disableShooting();

    bool losing_ = false;
    bool winning_ = false;
    bool repeatReported_ = false;
    bool winAfterRetry_ = false;
};
