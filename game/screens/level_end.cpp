/*
 * These functions keep no state of their own: each report reads the level number from the save
 * data when called, so it has to run before that number moves on. A report writes its log line and
 * then passes the level to analytics if an instance exists; completion adds a line with the day
 * count. showWinScreen activates a single screen, chosen by the key count on the panel that the
 * win screen's references lead to.
 */
#include "game/screens/level_end.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "game/core/save/save_data.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/keys_count_panel.h"

namespace level_end {

void reportStart() {
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelStarted(level));
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogLevelStart(level);
}

void reportComplete() {
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelCompleted(level));
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogLevelComplete(level);
    silk::log::info(AnalyticsCatalogue::levelCompleteDay(level, wholeDaysSinceFirstLaunch()));
}

void reportFail() {
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelFailed(level));
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogLevelFail(level);
}

long wholeDaysSinceFirstLaunch(std::int64_t now) {
    // Days here are full 24-hour spans, not calendar dates: 47 hours after the first launch give
    // 1, and 48 give 2.
    const std::int64_t elapsed = dotnet::dateTimeTicks(now) - dotnet::dateTimeTicks(SaveData::globalFirstLaunchDate);
    return static_cast<long>(elapsed / dotnet::kTicksPerDay);  // integer division truncates towards zero
}

bool chestsFirst(int keysCount) { return keysCount >= kKeysForChests; }

void showWinScreen(const silk::Component& caller, silk::GameObject* winScreen) {
    if (!winScreen) return;
    const std::string who = caller.gameObject().path();
    const auto* references = winScreen->getComponent<ChestsScreenReferences>();
    if (!references) {
        silk::log::error(who, ": the win screen has no ChestsScreenReferences; showing the win screen");
    } else if (const KeysCountPanel* panel = references->keysCountPanel.get(); panel && chestsFirst(panel->keysCount)) {
        // Reached with 3 or more keys on the panel. With 2, or with no panel set in the
        // references, the win screen opens and no error is logged.
        if (silk::GameObject* chests = references->chestsScreen.get()) {
            chests->setActive(true);
            return;
        }
        silk::log::error(who, ": three keys wait but the chests screen is not set; showing the win screen");
    }
    winScreen->setActive(true);
}

}  // namespace level_end
