/*
 * Keeps a hint over one enemy's web object from the time the hero's current point has enemies
 * until the next press. onCreate gathers the enemies, onStart picks the nearest living one, and
 * onFrame waits, then shows the children and follows the target on screen. The object itself has
 * to stay active while it waits, since onFrame does the waiting; only its children need to start
 * hidden.
 */
#include "game/webfighting/interface/tip_enemy.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/webfighting/hero/character_moving_web_fighting.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/flow/game_point.h"
#include "game/webfighting/interface/hint_placement.h"

SILK_COMPONENT(TipEnemy);

void TipEnemy::describe(silk::Describe<TipEnemy>& d) {
    d.field("_character", &TipEnemy::_character);
    d.field("_enemies", &TipEnemy::_enemies);
    d.field("_closestEnemyCenter", &TipEnemy::_closestEnemyCenter);
    d.field("_isActivated", &TipEnemy::_isActivated);
}

silk::GameObject* TipEnemy::nearestWeb(const std::vector<silk::Ref<EnemyWebFighting>>& enemies, silk::Vector3 from) {
    // Doubles as the search limit, so an enemy 100000 units away or farther is ignored.
    float best = 100000.0f;
    silk::GameObject* found = nullptr;
    for (const silk::Ref<EnemyWebFighting>& ref : enemies) {
        const EnemyWebFighting* e = ref.get();
        if (!e || e->isDead) continue;
        const float d = silk::Vector3::distance(from, e->transform().position());
        if (d < best) {
            best = d;
            // The distance is taken to the enemy, but the hint aims at its web object; a nearest
            // enemy without one gives null.
            found = e->web.get();
        }
    }
    return found;
}

void TipEnemy::onCreate() {
    _character = world().findObjectOfType<CharacterMovingWebFighting>();
    _enemies.clear();
    for (EnemyWebFighting* e : world().findObjectsOfType<EnemyWebFighting>()) _enemies.emplace_back(e);
}

void TipEnemy::onStart() {
    const CharacterMovingWebFighting* hero = _character.get();
    if (!hero) {
        silk::log::error(gameObject().path(), ": TipEnemy finds no CharacterMovingWebFighting; the hint points nowhere");
        return;
    }
    // Chosen from all gathered enemies, not just those of the hero's current point, and not chosen
    // again if that enemy dies.
    _closestEnemyCenter = nearestWeb(_enemies, hero->transform().position());
    if (!_closestEnemyCenter) silk::log::error(gameObject().path(), ": TipEnemy finds no living enemy to point at");
}

void TipEnemy::onFrame() {
    const CharacterMovingWebFighting* hero = _character.get();
    // Runs until the first point with enemies is seen; after that _isActivated keeps the children
    // from being switched on again each frame.
    if (!_isActivated && hero) {
        const GamePoint* point = hero->currentGamePoint.get();
        if (point && !point->enemies.empty()) {
            _isActivated = true;
            const silk::Transform& t = transform();
            for (int i = 0; i < t.childCount(); ++i) t.child(i)->gameObject().setActive(true);
        }
    }
    if (!_isActivated) return;
    silk::Vector3 at;
    // Placed anew each frame because the camera and the enemy may move. When the target is gone or
    // cannot be placed, the hint keeps its last position.
    if (const silk::GameObject* target = _closestEnemyCenter.get();
        target && hints::localPositionOver(transform(), target->transform().position(), at))
        transform().setLocalPosition(at);
    // Reached only after activation, so earlier presses do not use up the hint. A press in the
    // activating frame itself does hide it. Switching the object off also ends these frame
    // updates.
    if (silk::input::pointerPressed()) gameObject().setActive(false);
}
