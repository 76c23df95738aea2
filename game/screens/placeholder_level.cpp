/*
 * Starting the level reports it. Win sets won_ and runs a timed sequence that ends by activating
 * the chests screen or the win screen, while Lose swaps the play screen for the lose screen at
 * once and Retry swaps them back. Nothing here clears won_, so after a win further calls to Win
 * and Lose are ignored for the life of the component.
 */
#include "game/screens/placeholder_level.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/keys_count_panel.h"

SILK_COMPONENT(PlaceholderLevel);

void PlaceholderLevel::describe(silk::Describe<PlaceholderLevel>& d) {
    d.base<LevelRetry>();
    d.field("_winScreen", &PlaceholderLevel::_winScreen);
    d.field("_loseScreen", &PlaceholderLevel::_loseScreen);
    d.field("_playScreen", &PlaceholderLevel::_playScreen);
    d.op("Win", &PlaceholderLevel::Win);
    d.op("Lose", &PlaceholderLevel::Lose);
}

namespace {

void setActive(const silk::Ref<silk::GameObject>& ref, bool on) {
    // An unset reference is skipped, so a scene can leave out a screen and the rest of the flow
    // still runs.
    if (silk::GameObject* g = ref.get()) g->setActive(on);
}

void setGameStart(const silk::World& world, bool on) {
    if (GlobalConfig* global = world.findObjectOfType<GlobalConfig>()) global->isGameStart = on;
}

}  // namespace

void PlaceholderLevel::onStart() {
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelStarted(level));
    if (VemroAnalysis* a = VemroAnalysis::Instance.get()) a->LogLevelStart(level);
}

void PlaceholderLevel::Win() {
    if (won_) return;
    // Set before the sequence starts, so a Lose during its 5 seconds of waiting cannot report a
    // failure or open the lose screen over a won level.
    won_ = true;
    startSequence(winSequence(), "Win");
}

silk::Sequence PlaceholderLevel::winSequence() {
    // The flag goes off before the first wait, while the play screen stays up for the 2 seconds of
    // kBeforeReport.
    setGameStart(world(), false);
    co_await silk::Seconds(kBeforeReport);
    setActive(_playScreen, false);
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelCompleted(level));
    if (VemroAnalysis* a = VemroAnalysis::Instance.get()) a->LogLevelComplete(level);
    co_await silk::Seconds(kAfterReport);
    showWinScreen();
}

void PlaceholderLevel::showWinScreen() {
    silk::GameObject* win = _winScreen.get();
    if (!win) return;
    // With three keys waiting the chests come first; they open the win screen when they close.
    const auto* references = win->getComponent<ChestsScreenReferences>();
    // A missing references component leaves both pointers null, and a null in either one leads to
    // the win screen, so incomplete scene wiring still ends the level.
    const KeysCountPanel* keys = references ? references->keysCountPanel.get() : nullptr;
    silk::GameObject* chests = references ? references->chestsScreen.get() : nullptr;
    if (keys && chests && keys->keysCount >= kKeysForChests) chests->setActive(true);
    else win->setActive(true);
}

void PlaceholderLevel::Lose() {
    // A loss does not set won_, so after Retry the level can still be won, or lost again with
    // another failure report.
    if (won_) return;
    const int level = SaveData::globalLevelNumber;
    silk::log::info(AnalyticsCatalogue::levelFailed(level));
    if (VemroAnalysis* a = VemroAnalysis::Instance.get()) a->LogLevelFail(level);
    setActive(_playScreen, false);
    setActive(_loseScreen, true);
}

void PlaceholderLevel::Retry() {
    setActive(_loseScreen, false);
    setActive(_playScreen, true);
}
