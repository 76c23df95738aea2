/*
 * Moves a hint back and forth between a boss and a prop. onCreate gathers the hero and the bosses;
 * onStart picks the boss target, places the hint and starts the loop in point, which runs glideTo
 * for each target in turn. glideTo reads the target's position anew every frame, so the hint
 * follows a target that moves.
 */
#include "game/webfighting/tip_boss.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/webfighting/character_moving_web_fighting.h"
#include "game/webfighting/enemy_web_fighting.h"
#include "game/webfighting/hint_placement.h"
#include "game/webfighting/tip_enemy.h"

SILK_COMPONENT(TipBoss);

void TipBoss::describe(silk::Describe<TipBoss>& d) {
    d.field("_useObjectsTip", &TipBoss::_useObjectsTip);
    d.field("_character", &TipBoss::_character);
    d.field("_bosses", &TipBoss::_bosses);
    d.field("_closestEnemyCenter", &TipBoss::_closestEnemyCenter);
    d.field("_closestProp", &TipBoss::_closestProp);
}

void TipBoss::onCreate() {
    _character = world().findObjectOfType<CharacterMovingWebFighting>();
    // The list is a described field and may already hold entries, so it is emptied before the
    // bosses found are added.
    _bosses.clear();
    for (EnemyWebFighting* e : world().findObjectsOfType<EnemyWebFighting>())
        if (e->isBoss()) _bosses.emplace_back(e);
}

void TipBoss::onStart() {
    const CharacterMovingWebFighting* hero = _character.get();
    if (!hero) {
        silk::log::error(gameObject().path(), ": TipBoss finds no CharacterMovingWebFighting; the hint points nowhere");
        return;
    }
    // Chosen once, from where the hero stands now; the loop does not look for a nearer boss later.
    _closestEnemyCenter = TipEnemy::nearestWeb(_bosses, hero->transform().position());
    if (const silk::GameObject* prop = _closestProp.get()) {
        silk::Vector3 at;
        if (hints::localPositionOver(transform(), prop->transform().position(), at)) transform().setLocalPosition(at);
    }
    if (silk::GameObject* tip = _useObjectsTip.get()) tip->setActive(true);
    startSequence(point(), "Point");
}

silk::Sequence TipBoss::glideTo(silk::Ref<silk::GameObject> target) {
    // A phase lasts a number of frames, not seconds. The counter also advances when the target is
    // gone, so a missing target costs a wait but does not stall the loop.
    for (float counter = 0; counter < kPhaseEnd; counter += kPhaseStep) {
        silk::Vector3 at;
        if (const silk::GameObject* t = target.get(); t && hints::localPositionOver(transform(), t->transform().position(), at)) {
            // The share of the remaining way covered this frame; the clamp keeps a long frame from
            // overshooting the target.
            const float share = silk::clamp01(silk::Time::deltaTime() * kGlideRate);
            transform().setLocalPosition(silk::Vector3::lerp(transform().localPosition(), at, share));
        }
        co_await silk::NextFrame();
    }
}

silk::Sequence TipBoss::point() {
    for (;;) {
        if (!isActiveAndEnabled()) co_return;
        co_await silk::Seconds(kPauseSeconds);
        co_await glideTo(_closestEnemyCenter);
        co_await glideTo(_closestProp);
    }
}
