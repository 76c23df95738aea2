#pragma once
// What the end of a level is for every level kind: the reports of its start, its completion and its
// failure, the day count that names the completion line, and the screen a win opens. Each kind's
// win/lose component calls these at its own moments; its confetti, timings and cutscene stay its own.
//
//   void WinCutscene::report() {
//       show(_confetti, true);
//       level_end::reportComplete();
//   }
//   ... seconds later: level_end::showWinScreen(*this, _winScreen.get());

#include <cstdint>

#include "game/core/save/dotnet_time.h"

namespace silk {
class Component;
class GameObject;
}  // namespace silk

namespace level_end {

// The key panel holds three keys; a win with all three waiting opens the chests screen first, and the
// chests screen opens the win screen when it closes.
inline constexpr int kKeysForChests = 3;

// The level is the one SaveData::globalLevelNumber names when called. Each report is a log line
// ("[GA EVENT] - level 4 started") and the analytics progress event of the level (none when the run
// has no analytics).
void reportStart();
// Also the "[GA EVENT] - level_complete_4" line, "..._day3" from the third whole day since the first
// launch on (only a log line).
void reportComplete();
void reportFail();

// Whole days from the save's first launch date to `now` (DateTime values, compared by their ticks),
// truncated towards zero: a clock set back before the first launch counts 0 for less than a day, and
// negative days after that.
long wholeDaysSinceFirstLaunch(std::int64_t now = dotnet::dateTimeNowLocal());

// Whether a win with `keysCount` keys on the panel opens the chests screen before the win screen.
bool chestsFirst(int keysCount);

// Opens the win screen, or the chests screen first when its ChestsScreenReferences' key panel says so.
// A win screen without references, or a chests screen that is not set, is reported as an error naming
// `caller`'s object and the win screen opens; without a win screen nothing opens.
void showWinScreen(const silk::Component& caller, silk::GameObject* winScreen);

}  // namespace level_end
