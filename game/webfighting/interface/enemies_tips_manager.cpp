/*
 * Raises the boss and jump hints when their Activate methods are called, and takes them down on a
 * press once the level has started. The show helper skips an unset reference, so a scene may leave
 * a hint out. The boss hint comes up at most once per component, while the jump hint can be raised
 * again.
 */
#include "game/webfighting/interface/enemies_tips_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/global_config.h"

SILK_COMPONENT(EnemiesTipsManager);

namespace {

void show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

}  // namespace

void EnemiesTipsManager::describe(silk::Describe<EnemiesTipsManager>& d) {
    d.field("_tipBoss", &EnemiesTipsManager::_tipBoss);
    d.field("_bossTask", &EnemiesTipsManager::_bossTask);
    d.field("_tipfly", &EnemiesTipsManager::_tipfly);
    d.field("tipEvade", &EnemiesTipsManager::tipEvade);
    d.field("_bossTipActivated", &EnemiesTipsManager::_bossTipActivated);
    d.field("_global", &EnemiesTipsManager::_global);
    d.op("ActivateEnemyTip", &EnemiesTipsManager::ActivateEnemyTip);
    d.op("ActivateBossTip", &EnemiesTipsManager::ActivateBossTip);
    d.op("ActivateFlyTip", &EnemiesTipsManager::ActivateFlyTip);
}

void EnemiesTipsManager::onStart() {
    _global = world().findObjectOfType<GlobalConfig>();
    if (!_global) silk::log::error(gameObject().path(), ": EnemiesTipsManager finds no GlobalConfig; no tap hides the hints");
}

void EnemiesTipsManager::onFrame() {
    const GlobalConfig* global = _global.get();
    // A press before isGameStart changes nothing here. NewSkill sets that flag when it is
    // disabled, so a tap on its open screen leaves the hints up. tipEvade is not hidden here.
    if (!silk::input::pointerPressed() || !global || !global->isGameStart) return;
    show(_tipBoss, false);
    show(_bossTask, false);
    show(_tipfly, false);
}

void EnemiesTipsManager::ActivateEnemyTip() {}

void EnemiesTipsManager::ActivateBossTip() {
    // The flag is not cleared in this class, so a second call cannot bring back hints the player
    // has tapped away.
    if (_bossTipActivated) return;
    _bossTipActivated = true;
    show(_bossTask, true);
    show(_tipBoss, true);
}

void EnemiesTipsManager::ActivateFlyTip() { show(_tipfly, true); }
