#include "game/webfighting/flow/win_lose_manager_web_fighting.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/screens/level_end.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"

SILK_COMPONENT(WinLoseManagerWebFighting);

namespace {

void show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

}  // namespace

void WinLoseManagerWebFighting::describe(silk::Describe<WinLoseManagerWebFighting>& d) {
    d.base<LevelRetry>();
    d.field("_characterShooting", &WinLoseManagerWebFighting::_characterShooting);
    d.field("_playScreen", &WinLoseManagerWebFighting::_playScreen);
    d.field("_winScreen", &WinLoseManagerWebFighting::_winScreen);
    d.field("_loseScreen", &WinLoseManagerWebFighting::_loseScreen);
    d.field("_confetti", &WinLoseManagerWebFighting::_confetti);
    d.field("_config", &WinLoseManagerWebFighting::_config);
    d.field("onWin", &WinLoseManagerWebFighting::onWin);
    d.op("Win", &WinLoseManagerWebFighting::Win);
    d.op("Lose", &WinLoseManagerWebFighting::Lose);
}

void WinLoseManagerWebFighting::onCreate() {
    const std::string who = gameObject().path() + ": WinLoseManagerWebFighting";
    _characterShooting = world().findObjectOfType<CharacterShootingWebFighting>();
    _config = world().findObjectOfType<ConfigWebFighting>();
    if (!_characterShooting) silk::log::error(who, " finds no CharacterShootingWebFighting");
    if (!_config) silk::log::error(who, " finds no ConfigWebFighting; wins and losses leave the enemy speed alone");
    if (!_winScreen) silk::log::error(who, "._winScreen is not set; a win shows nothing");
    if (!_loseScreen) silk::log::error(who, "._loseScreen is not set; a loss shows nothing");
}

void WinLoseManagerWebFighting::onStart() { level_end::reportStart(); }

void WinLoseManagerWebFighting::disableShooting() {
    if (CharacterShootingWebFighting* hero = _characterShooting.get()) hero->setEnabled(false);
}

// --- Win ---------------------------------------------------------------------------------------

void WinLoseManagerWebFighting::Win() {
    if (winning_) return;
    if (losing_) {
        // The last enemy fell (a prop still in flight) after the hero was already beaten: the level is
        // lost for now, and won as soon as the player resumes it, since nothing is left to fight.
        winAfterRetry_ = true;
        return;
    }
    winning_ = true;
    startSequence(winSequence(), "Win");
    onWin.invoke();
}

silk::Sequence WinLoseManagerWebFighting::winSequence() {
    disableShooting();
    co_await silk::Seconds(kWinFirstWait);

    show(_playScreen, false);
    show(_confetti, true);
    level_end::reportComplete();
    co_await silk::Seconds(kWinConfettiWait);
    co_await silk::Seconds(kWinLastWait);

    level_end::showWinScreen(*this, _winScreen.get());
    if (ConfigWebFighting* config = _config.get()) {
        // A web opened for one level as a trial closes with the win.
        auto& flags = SaveData::globalElementsForRvOpened;
        for (const WebElement& e : config->webElements)
            if (e.rvTry && e.numberInSaveData >= 0 && e.numberInSaveData < static_cast<int>(flags.size()))
                flags[e.numberInSaveData] = false;
        SaveData::globalEnemiesDopSpeed += config->enemiesSpeedStepWin;
    }
}

// --- Lose and retry ----------------------------------------------------------------------------

void WinLoseManagerWebFighting::Lose(float timer) {
    // One loss at a time: a second enemy reaching the hero before the lose screen (or while it is up)
    // would apply the speed step again while Retry undoes only one, and the stored enemy speed would
    // drift down for good.
    if (losing_ || winning_) {
        if (!repeatReported_)
            silk::log::info(gameObject().path(), ": WinLoseManagerWebFighting.Lose ignored: the level is already ",
                            winning_ ? "won" : "lost");
        repeatReported_ = true;
        return;
    }
    losing_ = true;
    startSequence(loseSequence(timer), "Lose");
}

silk::Sequence WinLoseManagerWebFighting::loseSequence(float timer) {
    disableShooting();
    level_end::reportFail();
    co_await silk::Seconds(timer);

    if (CharacterShootingWebFighting* hero = _characterShooting.get()) hero->Die();
    show(_playScreen, false);
    show(_loseScreen, true);
    if (ConfigWebFighting* config = _config.get()) SaveData::globalEnemiesDopSpeed += config->enemiesSpeedStepLose;
}

void WinLoseManagerWebFighting::Retry() {
    if (!losing_ || isSequenceRunning("Lose")) {
        silk::log::warning(gameObject().path(), ": WinLoseManagerWebFighting.Retry with no lose screen up; ignored");
        return;
    }
    if (ConfigWebFighting* config = _config.get()) SaveData::globalEnemiesDopSpeed -= config->enemiesSpeedStepLose;
    for (EnemyWebFighting* enemy : world().findObjectsOfType<EnemyWebFighting>(true))
        if (!enemy->isDead) enemy->Retry();
    if (CharacterShootingWebFighting* hero = _characterShooting.get()) {
        hero->setEnabled(true);
        hero->isEvadedBullet = false;
        hero->isEvading = false;
        hero->evadeFailed = false;
        hero->Revive();
        hero->ResetWebShooter();
    }
    show(_playScreen, true);
    show(_loseScreen, false);
    // The lose screen hands control back before calling this; a caller that did not still gets it.
    if (GlobalConfig* global = world().findObjectOfType<GlobalConfig>()) global->isGameStart = true;
    losing_ = false;
    repeatReported_ = false;
    if (winAfterRetry_) {
        winAfterRetry_ = false;
        Win();
    }
}
