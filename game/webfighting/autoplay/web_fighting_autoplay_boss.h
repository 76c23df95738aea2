#pragma once
// The built-in player's part for bosses, props and elemental webs in a web-fighting level, for the
// level's driver to ask before it plays the plain fight:
//
//   if (auto verdict = webfight_autoplay::playNewSkill(world, player)) return *verdict;   // before play
//   ...evading...
//   ...waiting to jump: if (auto verdict = webfight_autoplay::playBetweenPoints(world, player)) return *verdict;
//   if (auto verdict = webfight_autoplay::playSpecial(world, player)) return *verdict;    // in the fight
//   ...plain webs at the target, each new one after chooseWebFor(world, player, hero, target)...
//
// It plays through taps only: on the new-skill screen (the advertisement on the levels where the player
// takes them, else "no thanks" once it shows), on the selector (the web a marked target needs, scrolling
// the strip to it), at crates and props to pull them and at what to throw them at, and at the boss.
// The new-skill step also taps the start screen away. Each returns nothing when it has nothing to do
// at this moment, so the caller plays on.

#include <optional>

#include "game/core/autoplay.h"

class CharacterShootingWebFighting;
class EnemyWebFighting;

namespace webfight_autoplay {

// Before play: the new-skill screen, then the start screen.
std::optional<Autoplay::Verdict> playNewSkill(silk::World& world, Autoplay& player);

// While the hero waits to jump to the next point: the selector's advertisement, on the levels where the
// player takes them (nothing walks at him until he lands).
std::optional<Autoplay::Verdict> playBetweenPoints(silk::World& world, Autoplay& player);

// The hero stands at a point with living enemies and may act (not evading, not jumping).
std::optional<Autoplay::Verdict> playSpecial(silk::World& world, Autoplay& player);

// Before a new web at `target`: when it carries a weakness the web in hand does not match, taps the
// selector towards the right one (scrolling the strip first when it is out of view); true when it did.
bool chooseWebFor(silk::World& world, Autoplay& player, const CharacterShootingWebFighting& hero, const EnemyWebFighting& target);

// Whether a prop the player threw is on its way to `enemy` (so no web need go there meanwhile).
bool spokenFor(const silk::World& world, const Autoplay& player, const EnemyWebFighting& enemy);

}  // namespace webfight_autoplay
