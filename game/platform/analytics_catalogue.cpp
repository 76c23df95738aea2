/*
 * Builds the identifiers and log lines that end in or contain a number or name, by appending it to
 * fixed text. No state is kept, so the functions can be called in any order.
 */
#include "game/platform/analytics_catalogue.h"

namespace AnalyticsCatalogue {

namespace {

// Copies the prefix first because a string_view cannot simply be added to a string with +.
std::string joined(std::string_view prefix, std::string_view rest) {
    std::string out(prefix);
    out += rest;
    return out;
}

// Shared by the started, completed and failed lines only; the skin lines further down have no
// brackets.
constexpr std::string_view kLevelLine = "[GA EVENT] - level ";

}  // namespace

std::string skillId(int numberInSaveData) { return joined(skill_id, std::to_string(numberInSaveData)); }
std::string skinName(std::string_view name) { return joined(skin_name, name); }
std::string skinId(int numberInCollection) { return joined(skin_id, std::to_string(numberInCollection)); }

std::string levelId(int levelNumber) { return std::to_string(levelNumber); }

std::string levelStarted(int levelNumber) { return joined(kLevelLine, levelId(levelNumber) + " started"); }
std::string levelCompleted(int levelNumber) { return joined(kLevelLine, levelId(levelNumber) + " completed"); }
std::string levelFailed(int levelNumber) { return joined(kLevelLine, levelId(levelNumber) + " failed"); }

std::string levelCompleteDay(int levelNumber, long wholeDays) {
    std::string line = "[GA EVENT] - level_complete_" + levelId(levelNumber);
    // The suffix is a threshold, not a day count: 2 days add nothing, while 3 and 10 both add
    // "_day3".
    if (wholeDays >= 3) line += "_day3";
    return line;
}

std::string getSkin(int number) { return "GA EVENT - get_skin " + std::to_string(number); }
std::string openSkin(int numberInCollection) { return "GA EVENT - open_skin " + std::to_string(numberInCollection); }

}  // namespace AnalyticsCatalogue
