#pragma once
// Every analytics identifier the game sends and every "GA EVENT" log line it writes, so each sender
// names them instead of spelling them. Events go through VemroAnalysis:
//
//   VemroAnalysis::Instance->LogEvent(AnalyticsCatalogue::get_double_coins);
//   VemroAnalysis::Instance->LogEvent(AnalyticsCatalogue::unlock_skin, AnalyticsCatalogue::skinName(skin.name));
//     // sends "unlock_skin:skin_name:<name>"
//   silk::log::info(AnalyticsCatalogue::levelStarted(SaveData::globalLevelNumber));
//
// The log lines are only log lines; nothing is sent for them.

#include <string>
#include <string_view>

namespace AnalyticsCatalogue {

// Identifiers, the first argument of LogEvent.
inline constexpr std::string_view rewardAd = "rewardAd";
inline constexpr std::string_view interstitialAd = "interstitialAd";
inline constexpr std::string_view unlock_skill = "unlock_skill";              // with skillId(slot)
inline constexpr std::string_view get_skill = "get_skill";
inline constexpr std::string_view get_window_skill = "get_window_skill";
inline constexpr std::string_view get_skin = "get_skin";                      // alone, or with skinName(name)
inline constexpr std::string_view ads_buy_skin_in_game_complete = "ads_buy_skin_in_game_complete";  // skinId
inline constexpr std::string_view add_skin_progress = "add_skin_progress";
inline constexpr std::string_view get_double_coins = "get_double_coins";
inline constexpr std::string_view get_normal_coins = "get_normal_coins";
inline constexpr std::string_view ads_get_chests_keys = "ads_get_chests_keys";
inline constexpr std::string_view failed_restart = "failed_restart";
inline constexpr std::string_view failed_back = "failed_back";
inline constexpr std::string_view ads_get_coins_in_skincollection = "ads_get_coins_in_skincollection";
inline constexpr std::string_view unlock_skin = "unlock_skin";                // with skinName(name)
inline constexpr std::string_view ads_buy_skin = "ads_buy_skin";              // with skinId(id)
inline constexpr std::string_view ads_new_skin_experience = "ads_new_skin_experience";  // with skinId(id)
inline constexpr std::string_view ads_skin_experience = "ads_skin_experience";

// Second arguments of the two-part events: each carries its own prefix and colon.
inline constexpr std::string_view skill_id = "skill_id:";
inline constexpr std::string_view skin_name = "skin_name:";
inline constexpr std::string_view skin_id = "skin_id:";
std::string skillId(int numberInSaveData);        // "skill_id:3"
std::string skinName(std::string_view name);      // "skin_name:<name>"
std::string skinId(int numberInCollection);       // "skin_id:7"

// Level identifiers: the level number as a plain decimal number.
std::string levelId(int levelNumber);

// Log lines.
std::string levelStarted(int levelNumber);    // "[GA EVENT] - level 4 started"
std::string levelCompleted(int levelNumber);  // "[GA EVENT] - level 4 completed"
std::string levelFailed(int levelNumber);     // "[GA EVENT] - level 4 failed"
// "[GA EVENT] - level_complete_4" below 3 whole days since the first launch, "..._4_day3" from then on.
std::string levelCompleteDay(int levelNumber, long wholeDays);
std::string getSkin(int number);              // "GA EVENT - get_skin 5"
std::string openSkin(int numberInCollection); // "GA EVENT - open_skin 5"

}  // namespace AnalyticsCatalogue
