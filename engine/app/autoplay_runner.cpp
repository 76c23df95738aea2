/*
 * Alternates between running queued commands and asking the player for more, until either reports
 * an end.
 */
#include "engine/app/autoplay_runner.h"

namespace silk {

void AutoplayRunner::start(Player player) {
    player_ = std::move(player);
    step_ = player_ ? AutoplayStep::Continue : AutoplayStep::Done;
}

void AutoplayRunner::beforeFrame() {
    if (!running()) return;
    commands_.beforeFrame();
    if (commands_.idle() && !commands_.failed()) {
        step_ = player_();
        // What it queued starts in this frame.
        if (step_ == AutoplayStep::Continue) commands_.beforeFrame();
    }
    // Checked last, so it also catches a failure in commands queued just now.
    if (commands_.failed()) step_ = AutoplayStep::Failed;
}

}  // namespace silk
