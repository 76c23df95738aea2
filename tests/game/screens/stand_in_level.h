#pragma once
// A level for the screen tests: no kind of its own, only the end every kind shares. Its start is
// reported as the scene starts; Win() opens the win screen (or the chests screen first) 5 seconds
// later, reported complete after the first 2, the way the kinds' win sequences pause; Lose() reports
// the failure and opens the lose screen at once, whose retry brings the play screen back.
//
// Scene use: {"type": "StandInLevel", "fields": {"_winScreen": ..., "_loseScreen": ..., "_playScreen": ...}}

#include "engine/core/describe.h"
#include "game/screens/level_end.h"
#include "game/screens/level_retry.h"

namespace screenstest {

class StandInLevel : public LevelRetry {
public:
    silk::Ref<silk::GameObject> _winScreen;
    silk::Ref<silk::GameObject> _loseScreen;
    silk::Ref<silk::GameObject> _playScreen;

    static constexpr float kBeforeReport = 2.0f, kAfterReport = 3.0f;
    // After the level kinds' (climbing health 0, web fighting 10).
    static constexpr int kRetryPriority = 100;

    static void describe(silk::Describe<StandInLevel>& d) {
        d.base<LevelRetry>();
        d.field("_winScreen", &StandInLevel::_winScreen);
        d.field("_loseScreen", &StandInLevel::_loseScreen);
        d.field("_playScreen", &StandInLevel::_playScreen);
        d.op("Win", &StandInLevel::Win);
        d.op("Lose", &StandInLevel::Lose);
    }

    void onStart() override { level_end::reportStart(); }

    void Win() {
        if (won_) return;
        won_ = true;
        startSequence(winSequence(), "Win");
    }
    void Lose() {
        if (won_) return;
        level_end::reportFail();
        show(_playScreen, false);
        show(_loseScreen, true);
    }
    int retryPriority() const override { return kRetryPriority; }
    void Retry() override {
        show(_loseScreen, false);
        show(_playScreen, true);
    }

private:
    static void show(const silk::Ref<silk::GameObject>& ref, bool shown) {
        if (silk::GameObject* g = ref.get()) g->setActive(shown);
    }
    silk::Sequence winSequence() {
        co_await silk::Seconds(kBeforeReport);
        show(_playScreen, false);
        level_end::reportComplete();
        co_await silk::Seconds(kAfterReport);
        level_end::showWinScreen(*this, _winScreen.get());
    }

    bool won_ = false;
};

// Registered once for the whole test program, whichever of its files include this.
inline const silk::TypeRegistrar standInLevelRegistrar(silk::TypeInfo::of<StandInLevel>(), "StandInLevel");

}  // namespace screenstest
