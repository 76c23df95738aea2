/*
 * Makes the boss walk at the hero, take damage in shares and fall once its health is gone. onStart
 * finds the shared parts and Activate lets onFrame walk or punch through the enemy's walkOrAttack.
 * Hits arrive at EnableRagdoll, which passes them on as damage to BossHpWebFighting; that calls
 * Die when the health runs out. Crowding behind another enemy leads to bossStop, and breakFree
 * ends the hold. _movementSpeed and isCatched are shared by the walk, the trigger handlers and
 * breakFree.
 */
#include "game/webfighting/boss_web_fighting.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components/rig_model.h"
#include "game/webfighting/boss_hp_web_fighting.h"
#include "game/webfighting/character_shooting_web_fighting.h"
#include "game/webfighting/config_web_fighting.h"
#include "game/webfighting/enemies_tips_manager.h"

SILK_COMPONENT(BossWebFighting);

void BossWebFighting::describe(silk::Describe<BossWebFighting>& d) {
    // The enemy's fields come in through the base; webControllers below is the boss's own list,
    // which hides the enemy's field of the same name.
    d.base<EnemyWebFighting>();
    d.field("_bossHp", &BossWebFighting::_bossHp);
    d.field("webControllers", &BossWebFighting::webControllers);
    d.field("tipUseObject", &BossWebFighting::tipUseObject);
    d.op("Die", &BossWebFighting::Die);
}

float BossWebFighting::bossSpeed() const { return _config ? _config->bossesMovementSpeed : 0.0f; }

void BossWebFighting::onStart() {
    const std::string who = gameObject().path() + ": BossWebFighting";
    _config = world().findObjectOfType<ConfigWebFighting>();
    // Called for its side effect: it fills _character, which the check two lines down reads.
    hero();
    if (!_config) silk::log::error(who, " finds no ConfigWebFighting; it stands still");
    if (!_character) silk::log::error(who, " finds no CharacterShootingWebFighting; it has no one to fight");
    if (!_bossHp) silk::log::error(who, "._bossHp is not set; hits do it no harm");
    if (!web) silk::log::error(who, ".web is not set; webs on the boss show nothing");
    // Both lists are described fields and may already hold entries, so they are emptied first;
    // otherwise a part could be listed twice.
    _skinnedMeshRenderers.clear();
    for (silk::RigModel* m : gameObject().getComponentsInChildren<silk::RigModel>()) _skinnedMeshRenderers.emplace_back(m);
    _rigidbodies.clear();
    for (silk::Rigidbody* rb : gameObject().getComponentsInChildren<silk::Rigidbody>()) _rigidbodies.emplace_back(rb);
    // Must come after _config is found, since bossSpeed gives 0 without it.
    _movementSpeed = bossSpeed();
    _startPosition = transform().position();
}

void BossWebFighting::Activate() {
    if (EnemiesTipsManager* t = tips()) t->ActivateBossTip();
    // A boss set to stay shows no walk, in step with walkOrAttack, which leaves it out too.
    if (!_stay)
        if (silk::Animator* a = animator.get()) a->setFlag("walking", true);
    if (BossHpWebFighting* hp = _bossHp.get()) hp->Activate();
    _isActivated = true;
}

void BossWebFighting::onFrame() {
    // The unarmed enemy's walk and punch, which leaves out a caught, dead, waiting or standing boss.
    settle();
    walkOrAttack();
    const silk::Animator* a = animator.get();
    // The walking flag tells a held-up boss from one that has punched: walkOrAttack also drops the
    // speed to 0 after a punch, but clears the flag, so a punch does not count as crowding.
    if (_movementSpeed < kCrowdStopSpeed && a && a->getFlag("walking")) bossStop();
}

// --- Crowding and being held up ------------------------------------------------------------------

void BossWebFighting::onTriggerStay(silk::Collider& other) {
    auto* ahead = other.gameObject().getComponent<EnemyWebFighting>();
    CharacterShootingWebFighting* h = hero();
    if (!ahead || ahead == this || !h) return;
    const silk::Vector3 at = h->transform().position();
    // Only the one farther from the hero gives way. With the other at 4 and the boss at 6 the boss
    // slows down; at equal distances neither does.
    if (silk::Vector3::distance(at, transform().position()) <= silk::Vector3::distance(at, ahead->transform().position()))
        return;
    _movementSpeed = ahead->_movementSpeed * kCrowdFactor;
    if (_movementSpeed < kCrowdStopSpeed && !isCatched) bossStop();
}

void BossWebFighting::onTriggerExit(silk::Collider& other) {
    if (!other.gameObject().getComponent<EnemyWebFighting>()) return;
    // Full speed returns even if a second enemy is still touching; the next onTriggerStay with
    // that one slows the boss again if it is behind.
    _movementSpeed = bossSpeed();
}

void BossWebFighting::bossStop() {
    // onFrame and onTriggerStay can ask for this many times during one hold; the check lets the
    // first call alone start the timer.
    if (!isCatched) {
        if (silk::Animator* a = animator.get()) a->setTrigger("webIdle");
        startSequence(breakFree(), "BreakWeb");
    }
    isCatched = true;
}

silk::Sequence BossWebFighting::breakFree() {
    co_await silk::Seconds(_config ? _config->bossesWebBreakTimer : 0.0f);
    if (silk::Animator* a = animator.get()) a->setTrigger("webBreak");
    co_await silk::Seconds(kBreakFreeSeconds);
    // The hold ends here as a whole: controllers gone, speed back, cover hidden, and isCatched
    // cleared so that walkOrAttack moves the boss again.
    destroyWebControllers(webControllers);
    _movementSpeed = bossSpeed();
    if (silk::Animator* a = animator.get()) a->setNumber("walkingSpeed", 1);
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
    isCatched = false;
    stopAllSequences();
}

// --- Hits ----------------------------------------------------------------------------------------

void BossWebFighting::ActivateWeb(WebShooter*) { coverWithWeb(); }

void BossWebFighting::EnableRagdoll(bool isProp, bool) {
    stopAllSequences();
    if (isProp)
        if (silk::GameObject* tip = tipUseObject.get()) tip->setActive(false);
    BossHpWebFighting* hp = _bossHp.get();
    // A missing health component was already reported in onStart, so hits pass quietly.
    if (!hp) return;
    if (!_config) {
        silk::log::error(gameObject().path(), ": BossWebFighting has no ConfigWebFighting; the hit does no harm");
        return;
    }
    // Neither the kill argument nor a weakness counts here. With bossesHp 100 and
    // propsDamageToBoss 30, three props leave 10 and the fourth brings -20, at which TakeDamage
    // calls Die.
    hp->TakeDamage(isProp ? _config->propsDamageToBoss : _config->webDamageToBoss);
}

// The elemental deaths all go in as web hits: the boss loses webDamageToBoss and the effect
// templates are not used.
void BossWebFighting::DieLightning(const silk::TemplateRef&, const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieFire(const silk::TemplateRef&, const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieFrost(const silk::TemplateRef&, const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieWater(const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieBlackHole(const silk::TemplateRef&) { EnableRagdoll(false, true); }

void BossWebFighting::Die() {
    stopAllSequences();
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies)
        if (silk::Rigidbody* rb = ref.get()) rb->setKinematic(false);
    deadLook();
    // With the animator off the bones are left to physics, and goLimp starts the wait after which
    // settle puts the body to rest.
    if (silk::Animator* a = animator.get()) a->setEnabled(false);
    goLimp();
    isDead = true;
}

void BossWebFighting::Retry() {
    // Lets the boss punch again; its punch had also set the speed to 0 and cleared the walking
    // flag, so both are restored below. The health stays as it was.
    _isAttacked = false;
    _movementSpeed = bossSpeed();
    if (silk::Animator* a = animator.get()) a->setFlag("walking", true);
    transform().setPosition(_startPosition);
    destroyWebControllers(webControllers);
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
}
