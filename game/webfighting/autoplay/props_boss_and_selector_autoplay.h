#pragma once
// The built-in player's part of a web-fighting level beyond plain webs at plain enemies: the screens
// before play (the new-skill screen, the lesson of the elemental webs, the start screen), the
// elemental-web selector, crates and props, and the boss. The level's driver asks it at these points:
//
//   if (auto verdict = webfight_autoplay::playScreensBeforeFight(world, player)) return *verdict;
//   ...evading...
//   ...waiting to jump: if (auto verdict = webfight_autoplay::playSelectorAdvertisement(world, player)) return *verdict;
//   if (auto verdict = webfight_autoplay::playBossAndProps(world, player)) return *verdict;    // in the fight
//   ...plain webs at the target, each new one after the web it needs is chosen (needsWebChosen, chooseWebFor)...
//
// It plays through taps only: on the new-skill screen (the advertisement on the levels where the player
// takes them, else "no thanks" once it shows), on the selector (the web a marked target needs, scrolling
// the strip to it), at crates and props to pull them and at what to throw them at, and at the boss.
// Each play... returns nothing when it has nothing to do at this moment, so the caller plays on.

#include <optional>

#include "game/core/autoplay.h"

class CharacterShootingWebFighting;
class EnemyWebFighting;

namespace webfight_autoplay {

// Before play: the new-skill screen, the lesson of the elemental webs, then the start screen.
std::optional<Autoplay::Verdict> playScreensBeforeFight(silk::World& world, Autoplay& player);

// While the hero waits to jump to the next point: the selector's advertisement, on the levels where the
// player takes them (nothing walks at him until he lands).
std::optional<Autoplay::Verdict> playSelectorAdvertisement(silk::World& world, Autoplay& player);

// The hero stands at a point with living enemies and may act (not evading, not jumping): the boss, and
// crates and props to pull and throw.
std::optional<Autoplay::Verdict> playBossAndProps(silk::World& world, Autoplay& player);

// Whether a new web at `target` needs another web chosen first: it carries a weakness the web in hand
// does not match, and the selector has the right one open.
bool needsWebChosen(const silk::World& world, const CharacterShootingWebFighting& hero, const EnemyWebFighting& target);
// Taps the selector towards the web `target` needs (scrolling the strip first when it is out of view).
Autoplay::Verdict chooseWebFor(silk::World& world, Autoplay& player, const CharacterShootingWebFighting& hero,
                               const EnemyWebFighting& target);

// Whether a prop the player threw is on its way to `enemy` (so no web need go there meanwhile).
bool propThrownAt(const silk::World& world, Autoplay& player, const EnemyWebFighting& enemy);

}  // namespace webfight_autoplay
