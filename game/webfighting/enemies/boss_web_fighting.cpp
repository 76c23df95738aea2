/*
 * Runs the boss from its activation to its fall and raises the events its sounds hang on. The
 * frame step is borrowed from the enemy: settle, then walkOrAttack, then a check for being held
 * up. A web landing goes to ActivateWeb and shows only as a cover, while damage goes through
 * EnableRagdoll to BossHpWebFighting, which calls Die when nothing is left. isCatched belongs to
 * the crowding hold between crowdStop and breakFree.
 */
#include "game/webfighting/enemies/boss_web_fighting.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/rig_model.h"
#include "game/webfighting/enemies/boss_hp_web_fighting.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/enemies_tips_manager.h"

SILK_COMPONENT(BossWebFighting);

void BossWebFighting::describe(silk::Describe<BossWebFighting>& d) {
    // Brings in the enemy's fields, onCaught and onKnockedDown among them, so just the boss's
    // additions follow.
    d.base<EnemyWebFighting>();
    d.field("_bossHp", &BossWebFighting::_bossHp);
    d.field("webControllers", &BossWebFighting::webControllers);
    d.field("tipUseObject", &BossWebFighting::tipUseObject);
    d.field("onHitByWeb", &BossWebFighting::onHitByWeb);
    d.field("onHitByProp", &BossWebFighting::onHitByProp);
    d.op("Die", &BossWebFighting::Die);
}

float BossWebFighting::ownSpeed() const { return _config ? _config->bossesMovementSpeed : 0.0f; }

void BossWebFighting::onStart() {
    const std::string who = gameObject().path() + ": BossWebFighting";
    // Has to run first: ownSpeed reads the _config found here, and Die needs the body parts it
    // collects.
    findParts(who);
    if (!_bossHp) silk::log::error(who, "._bossHp is not set; hits do it no harm");
    if (!web) silk::log::error(who, ".web is not set; webs on the boss show nothing");
    _movementSpeed = ownSpeed();
    _startPosition = transform().position();
}

void BossWebFighting::Activate() {
    if (EnemiesTipsManager* t = tips()) t->ActivateBossTip();
    if (!_stay)
        if (silk::Animator* a = animator.get()) a->setFlag("walking", true);
    if (BossHpWebFighting* hp = _bossHp.get()) hp->Activate();
    // Until this is set walkOrAttack returns at once, so the boss waits at its start position.
    _isActivated = true;
}

void BossWebFighting::onFrame() {
    // The unarmed enemy's walk and punch, which leaves out a caught, dead, waiting or standing boss.
    settle();
    walkOrAttack();
    const silk::Animator* a = animator.get();
    // Speed alone would not do: after a punch it is 0 as well, but the walking flag is then off
    // and the boss is not taken as crowded.
    if (_movementSpeed < kCrowdStopSpeed && a && a->getFlag("walking")) crowdStop();
}

// --- Crowding and being held up ------------------------------------------------------------------

// Held up in the crowd, the boss stands as if caught and breaks free in its own time.
void BossWebFighting::crowdStop() {
    // Slow frames repeat during a hold; without this check each would start another breakFree.
    if (!isCatched) {
        if (silk::Animator* a = animator.get()) a->setTrigger("webIdle");
        startSequence(breakFree(), "BreakWeb");
    }
    isCatched = true;
}

silk::Sequence BossWebFighting::breakFree() {
    // With bossesWebBreakTimer at 2 the break animation starts after 2 seconds and the boss walks
    // again after 2.5.
    co_await silk::Seconds(_config ? _config->bossesWebBreakTimer : 0.0f);
    if (silk::Animator* a = animator.get()) a->setTrigger("webBreak");
    co_await silk::Seconds(kBreakFreeSeconds);
    destroyWebControllers(webControllers);
    _movementSpeed = ownSpeed();
    if (silk::Animator* a = animator.get()) a->setNumber("walkingSpeed", 1);
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
    isCatched = false;
    // Comes last because it ends the boss's sequences, this one included, so the whole reset must
    // already be done.
    stopAllSequences();
}

// --- Hits ----------------------------------------------------------------------------------------

void BossWebFighting::ActivateWeb(WebShooter*) {
    // isCatched is not touched, so the boss walks on under the cover until breakFree or Retry
    // hides it.
    coverWithWeb();
    onCaught.invoke();
}

void BossWebFighting::EnableRagdoll(bool isProp, bool) {
    stopAllSequences();
    // A prop hit shows that the player has taken the hint, so it goes.
    if (isProp)
        if (silk::GameObject* tip = tipUseObject.get()) tip->setActive(false);
    BossHpWebFighting* hp = _bossHp.get();
    if (!hp) return;
    // Tested before the events, so a hit that can do no harm is not heard either.
    if (!_config) {
        silk::log::error(gameObject().path(), ": BossWebFighting has no ConfigWebFighting; the hit does no harm");
        return;
    }
    (isProp ? onHitByProp : onHitByWeb).invoke();
    // Last, since this may call straight back into Die: the hit's event is raised before the one
    // for the fall.
    hp->TakeDamage(isProp ? _config->propsDamageToBoss : _config->webDamageToBoss);
}

// For the boss the element makes no difference: each of these costs webDamageToBoss, and the
// weakness test of the plain enemy is not asked.
void BossWebFighting::DieLightning(const silk::TemplateRef&, const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieFire(const silk::TemplateRef&, const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieFrost(const silk::TemplateRef&, const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieWater(const silk::TemplateRef&) { EnableRagdoll(false, true); }
void BossWebFighting::DieBlackHole(const silk::TemplateRef&) { EnableRagdoll(false, true); }

void BossWebFighting::Die() {
    // Must be read before isDead is set below, or the fall would never be announced.
    const bool wasDead = isDead;
    stopAllSequences();
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies)
        if (silk::Rigidbody* rb = ref.get()) rb->setKinematic(false);
    // Die does the enemy's ragdoll steps itself, because the boss's EnableRagdoll only deals
    // damage.
    deadLook();
    if (silk::Animator* a = animator.get()) a->setEnabled(false);
    goLimp();
    isDead = true;
    // Hits on the fallen body run the health further down; it falls, and is heard falling, once.
    if (!wasDead) onKnockedDown.invoke();
}

void BossWebFighting::Retry() {
    // Clears what the punch left behind, so the boss can come at the hero and strike again from
    // its start position.
    _isAttacked = false;
    _movementSpeed = ownSpeed();
    if (silk::Animator* a = animator.get()) a->setFlag("walking", true);
    transform().setPosition(_startPosition);
    destroyWebControllers(webControllers);
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
}
