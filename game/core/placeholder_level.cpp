#include "game/core/placeholder_level.h"

#include "game/core/autoplay.h"

SILK_COMPONENT(PlaceholderLevel);

namespace {

// Nothing to play: once the level has shown for a moment, the road from the first scene is walked.
Autoplay::Verdict playPlaceholderLevel(silk::World&, Autoplay& player) {
    if (player.secondsInScene() < 1.0) {
        player.command("wait 0.5");
        return Autoplay::Verdict::Continue;
    }
    return Autoplay::Verdict::Done;
}

}  // namespace

AUTOPLAY_DRIVER(PlaceholderLevel, playPlaceholderLevel);
