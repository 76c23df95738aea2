/*
 * Points a hint by turns at the nearest living boss and the nearest unused box. onCreate gathers
 * the candidates, onStart chooses one target of each kind by distance from the hero, and the
 * endless point sequence then glides between the two. The targets are not chosen again later, but
 * their screen positions are worked out anew on each frame of a glide, so the hint follows a
 * moving target or camera.
 */
#include "game/webfighting/interface/tip_boss.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/webfighting/enemies/boss_web_fighting.h"
#include "game/webfighting/props/box.h"
#include "game/webfighting/hero/character_moving_web_fighting.h"
#include "game/webfighting/interface/hint_placement.h"

SILK_COMPONENT(TipBoss);

void TipBoss::describe(silk::Describe<TipBoss>& d) {
    d.field("_useObjectsTip", &TipBoss::_useObjectsTip);
    d.field("_character", &TipBoss::_character);
    d.field("_bosses", &TipBoss::_bosses);
    d.field("_props", &TipBoss::_props);
    d.field("_closestEnemyCenter", &TipBoss::_closestEnemyCenter);
    d.field("_closestProp", &TipBoss::_closestProp);
}

void TipBoss::onCreate() {
    _character = world().findObjectOfType<CharacterMovingWebFighting>();
    _bosses.clear();
    for (BossWebFighting* boss : world().findObjectsOfType<BossWebFighting>()) _bosses.emplace_back(boss);
    _props.clear();
    for (Box* box : world().findObjectsOfType<Box>()) _props.emplace_back(box);
}

// The first of equally near candidates wins.
silk::GameObject* TipBoss::nearestBossWeb(silk::Vector3 from) const {
    // Also the search limit: a boss at this distance or farther is not chosen.
    float best = kFarAway;
    silk::GameObject* found = nullptr;
    for (const silk::Ref<BossWebFighting>& ref : _bosses) {
        const BossWebFighting* boss = ref.get();
        if (!boss || boss->isDead) continue;
        const float d = silk::Vector3::distance(from, boss->transform().position());
        if (d < best) {
            best = d;
            // Distance is measured to the boss itself, but its web object is what gets returned,
            // so the result is null when the chosen boss has none.
            found = boss->web.get();
        }
    }
    return found;
}

silk::GameObject* TipBoss::nearestBox(silk::Vector3 from) const {
    float best = kFarAway;
    silk::GameObject* found = nullptr;
    for (const silk::Ref<Box>& ref : _props) {
        Box* box = ref.get();
        // A box already breaking has isCollisionHandled set by Box::breaking and is about to go,
        // so it is no use as a target.
        if (!box || box->isCollisionHandled) continue;
        const float d = silk::Vector3::distance(from, box->transform().position());
        if (d < best) {
            best = d;
            found = &box->gameObject();
        }
    }
    return found;
}

void TipBoss::onStart() {
    const std::string who = gameObject().path() + ": TipBoss";
    const CharacterMovingWebFighting* hero = _character.get();
    if (!hero) {
        silk::log::error(who, " finds no CharacterMovingWebFighting; the hint points nowhere");
        return;
    }
    const silk::Vector3 from = hero->transform().position();
    _closestEnemyCenter = nearestBossWeb(from);
    _closestProp = nearestBox(from);
    if (!_closestEnemyCenter) silk::log::error(who, " finds no living boss to point at");
    if (!_closestProp) silk::log::error(who, " finds no box left to throw; the hint points at the boss only");
    if (const silk::GameObject* prop = _closestProp.get()) {
        silk::Vector3 at;
        // Starts the hint on the box at once, so that the first glide leaves from there. If the
        // box cannot be placed on screen, the hint stays where the scene put it.
        if (hints::localPositionOver(transform(), prop->transform().position(), at)) transform().setLocalPosition(at);
    }
    if (silk::GameObject* tip = _useObjectsTip.get()) tip->setActive(true);
    // Gives the boss a reference to the hint, so that the boss can hide it later.
    if (BossWebFighting* boss = world().findObjectOfType<BossWebFighting>()) boss->tipUseObject = _useObjectsTip;
    startSequence(point(), "Point");
}

silk::Sequence TipBoss::glideTo(silk::Ref<silk::GameObject> target) {
    // The counter advances by frames and not by time: 3.0 / 0.01 is about 300 frames, or 5 seconds
    // at 60 frames a second. A missing or unplaceable target leaves the hint still but uses up the
    // same number of frames.
    for (float counter = 0; counter < kPhaseEnd; counter += kPhaseStep) {
        silk::Vector3 at;
        if (const silk::GameObject* t = target.get(); t && hints::localPositionOver(transform(), t->transform().position(), at)) {
            // Covers a share of the remaining distance, so the hint slows as it arrives. At 60
            // frames a second the share is 5 / 60, about 0.083; the clamp stops a frame longer
            // than 0.2 seconds from overshooting.
            const float share = silk::clamp01(silk::Time::deltaTime() * kGlideRate);
            transform().setLocalPosition(silk::Vector3::lerp(transform().localPosition(), at, share));
        }
        co_await silk::NextFrame();
    }
}

silk::Sequence TipBoss::point() {
    for (;;) {
        // Checked once per round, so a hint disabled during a glide is noticed here only when the
        // next round begins.
        if (!isActiveAndEnabled()) co_return;
        co_await silk::Seconds(kPauseSeconds);
        co_await glideTo(_closestEnemyCenter);
        co_await glideTo(_closestProp);
    }
}
