#pragma once
// The level flow of a level scene that has no level kind yet: it reports the level's start (the offer
// of skins to try hands the player the touches when it closes), and its two buttons end the level the way a level kind would. A win shows the
// win screen 5 seconds later (a pause after the last hit, the completion report, the applause); a
// loss shows the lose screen; with three keys waiting the chests screen comes before the win screen; the lose screen's retry brings the buttons back.
//
// Scene use: the win button → Win, the lose button → Lose. The lose screen finds Retry by type.

#include "engine/core/describe.h"
#include "game/screens/level_retry.h"

class PlaceholderLevel : public LevelRetry {
public:
    silk::Ref<silk::GameObject> _winScreen;
    silk::Ref<silk::GameObject> _loseScreen;
    silk::Ref<silk::GameObject> _playScreen;

    // From the win to the win screen: the same pause as the level kinds' win sequences.
    static constexpr float kBeforeReport = 2.0f, kAfterReport = 3.0f;
    static constexpr int kKeysForChests = 3;

    static void describe(silk::Describe<PlaceholderLevel>& d);

    void onStart() override;

    void Win();
    void Lose();
    static constexpr int kRetryPriority = 100;
    int retryPriority() const override { return kRetryPriority; }
    void Retry() override;

    bool won() const { return won_; }

private:
    silk::Sequence winSequence();
    void showWinScreen();
    bool won_ = false;
};
