#pragma once
// The built-in player on the screens after a level, for the driver of every level kind: a level's
// driver asks it first and plays the level itself only when no such screen is up.
//
//   if (auto verdict = screens_autoplay::play(world, player)) return *verdict;
//   ... play the level ...
//
// It plays as a person would, through taps on the screens' buttons. Before the level, the offer of
// skins to try: it tries one on the levels where it watches advertisements and declines otherwise.
// After a win with three keys, the chests: one key per chest, more keys for advertisements on those
// levels. On most levels it takes the plain coin reward; on some (levels 2, 5, 8, ...) it watches the rewarded advertisement, aiming the pointer
// at the five-fold zone, and on the skin progress screen the advertisements for the trial skin. On the
// lose screen it revives once and goes back to the lobby at the second loss of the same visit. While an
// advertisement of the desktop Android side is up it waits for it to close by itself.

#include <optional>

#include "game/core/autoplay.h"

namespace screens_autoplay {

std::optional<Autoplay::Verdict> play(silk::World& world, Autoplay& player);

// The lobby's skins collection, for the lobby's driver before it starts the level: on some visits (odd
// level numbers from the collection's level on) it opens the collection, buys the first skin it can
// afford or else selects another owned one, and goes back. Empty once it is done with the collection
// for this visit (or has nothing to do there).
std::optional<Autoplay::Verdict> playCollection(silk::World& world, Autoplay& player);

// Whether the player goes shopping in the collection on a lobby visit at this level number. Like most
// players it saves up over its first levels before it spends, so the short road of a first run ends
// with the coins it won.
inline bool shopsOn(int levelNumber) { return levelNumber >= 5 && levelNumber % 2 == 1; }

// Whether the player takes advertisement rewards on this level.
inline bool watchesAdsOn(int levelNumber) { return levelNumber % 3 == 2; }

}  // namespace screens_autoplay
