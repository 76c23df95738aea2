// The five elemental deaths of an enemy. Each passes the weakness check first, then stops whatever
// the enemy was doing and plays its own sequence; isDead is set when the sequence says so.

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/components/rig_model.h"
#include "engine/tween/tweens.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"

namespace {

// How long the effects of a death stay in the scene.
constexpr float kExplosionSeconds = 2.0f;
// Counted from the moment dissolve spawns the effect, not from the hit: a lightning death waits
// 0.5 seconds first, so its effect goes 0.5 + 2.0 = 2.5 seconds after the sequence began.
constexpr float kDissolveSeconds = 2.0f;
constexpr float kEntryPortalSeconds = 1.0f;
constexpr float kExitPortalSeconds = 1.5f;

}  // namespace

// Returns null when the template is unset, so callers may pass an optional effect straight in. A
// lifetime of zero or less schedules no removal, and the caller then has to destroy the copy.
silk::GameObject* EnemyWebFighting::spawn(const silk::TemplateRef& fx, silk::Vector3 at, float lifetime) {
    if (!fx) return nullptr;
    silk::GameObject* copy = world().instantiate(*fx.prototype, at, silk::Quaternion::identity());
    if (copy && lifetime > 0) world().destroy(copy, lifetime);
    return copy;
}

// The full impulse goes to each body, not shared between them: a force of 5 on 10 bodies adds up
// to 50, and light bones gain more speed than heavy ones. Call it once the bones are loose, as the
// deaths here do.
void EnemyWebFighting::pushBones(float force) {
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies)
        if (silk::Rigidbody* rb = ref.get()) rb->addForce(silk::Vector3::up() * force, silk::ForceMode::Impulse);
}

void EnemyWebFighting::dissolve(const silk::TemplateRef& dieFxPrefab) {
    silk::Animator* a = animator.get();
    for (const silk::Ref<silk::RigModel>& ref : _skinnedMeshRenderers) {
        silk::RigModel* model = ref.get();
        // A model already switched off gives off no particles, so only visible parts of the figure
        // dissolve.
        if (!model || !model->enabled()) continue;
        if (dieFxPrefab && a) {
            // Each visible model gets its own copy, since a particle system is bound to one rig
            // shape at a time. Only direct children of the copy are searched for particle systems.
            silk::GameObject* fx = world().instantiate(*dieFxPrefab.prototype, &a->transform());
            const silk::Transform& t = fx->transform();
            for (int i = 0; i < t.childCount(); ++i) {
                if (auto* particles = t.child(i)->gameObject().getComponent<silk::ParticleSystem>()) {
                    particles->setShapeRig(model);
                    particles->play();
                }
            }
            world().destroy(fx, kDissolveSeconds);
        }
        // The model goes even when there is no effect or no animator, so the figure vanishes
        // either way.
        model->setEnabled(false);
    }
}

void EnemyWebFighting::DieLightning(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab) {
    if (ignoresElement(WebElementType::Lightning)) return;
    // Comes after the weakness check, so an ignored hit leaves the running sequences alone.
    // Without it a sequence already under way could resume in the middle of the death. An accepted
    // hit during another death also cuts that one short and starts its own.
    stopAllSequences();
    startSequence(DyingLightning(explosionFxPrefab, dieFxPrefab), "DyingLightning");
}

void EnemyWebFighting::DieFire(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab) {
    if (ignoresElement(WebElementType::Fire)) return;
    stopAllSequences();
    startSequence(DyingFire(explosionFxPrefab, dieFxPrefab), "DyingFire");
}

void EnemyWebFighting::DieFrost(const silk::TemplateRef& explosionFxPrefab, const silk::TemplateRef& dieFxPrefab) {
    if (ignoresElement(WebElementType::Frost)) return;
    stopAllSequences();
    startSequence(DyingFrost(explosionFxPrefab, dieFxPrefab), "DyingFrost");
}

void EnemyWebFighting::DieWater(const silk::TemplateRef& explosionFxPrefab) {
    if (ignoresElement(WebElementType::Water)) return;
    stopAllSequences();
    startSequence(DyingWater(explosionFxPrefab), "DyingWater");
}

void EnemyWebFighting::DieBlackHole(const silk::TemplateRef& portalFxPrefab) {
    if (ignoresElement(WebElementType::BlackHole)) return;
    stopAllSequences();
    startSequence(DyingBlackHole(portalFxPrefab), "DyingBlackHole");
}

// The templates are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first wait. The body falls at once, but isDead stays false
// until the wait is over: 0.5 seconds for lightning, 0.2 for fire and frost.
silk::Sequence EnemyWebFighting::dyingBurst(silk::TemplateRef explosion, silk::TemplateRef dieFx, float wait, float force) {
    spawn(explosion, web ? web->transform().position() : transform().position(), kExplosionSeconds);
    if (CharacterShootingWebFighting* h = hero()) h->ResetWebShooter();
    fall();
    if (force != 0) pushBones(force);
    co_await silk::Seconds(wait);
    // Looked up again after the wait, as the object may have gone in the meantime.
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
    dissolve(dieFx);
    isDead = true;
}

silk::Sequence EnemyWebFighting::DyingLightning(silk::TemplateRef explosion, silk::TemplateRef dieFx) {
    co_await dyingBurst(explosion, dieFx, 0.5f, _config ? _config->lightningForce : 0.0f);
}

silk::Sequence EnemyWebFighting::DyingFire(silk::TemplateRef explosion, silk::TemplateRef dieFx) {
    co_await dyingBurst(explosion, dieFx, 0.2f, 0.0f);
}

silk::Sequence EnemyWebFighting::DyingFrost(silk::TemplateRef explosion, silk::TemplateRef dieFx) {
    co_await dyingBurst(explosion, dieFx, 0.2f, 0.0f);
}

// Unlike the burst deaths, the body stays visible with its dead look, and isDead is set without
// any wait.
silk::Sequence EnemyWebFighting::DyingWater(silk::TemplateRef explosion) {
    silk::Animator* a = animator.get();
    spawn(explosion, a ? a->transform().position() : transform().position(), kExplosionSeconds);
    if (CharacterShootingWebFighting* h = hero()) h->ResetWebShooter();
    fall();
    pushBones(_config ? _config->waterForce : 0.0f);
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
    deadLook();
    isDead = true;
    // Nothing follows this wait; a co_await is what makes the function a coroutine.
    co_await silk::NextFrame();
}

// Runs 0.65 + 0.5 + 0.65 = 1.8 seconds before isDead is set. It loosens the bones itself near the
// end instead of calling fall, because the figure has to shrink into the portal before it can
// drop.
silk::Sequence EnemyWebFighting::DyingBlackHole(silk::TemplateRef portal) {
    // Into a portal at the feet, out of another up to 2 metres away, and down as a ragdoll.
    silk::Animator* a = animator.get();
    silk::Vector3 at = (a ? a->transform().position() : transform().position()) + silk::Vector3::up() * 0.1f;
    // Lifetime 0 keeps the portal open until it is given its remaining second below, about 1.65
    // seconds in all.
    silk::GameObject* entry = spawn(portal, at, 0);
    const silk::Ref<silk::GameObject> entryRef(entry);
    // Saved before the shrink, which would otherwise leave only zero to restore.
    const silk::Vector3 scale = transform().localScale();
    if (CharacterShootingWebFighting* h = hero()) h->ResetWebShooter();
    co_await silk::Seconds(0.65f);

    if (silk::GameObject* e = entryRef.get()) world().destroy(e, kEntryPortalSeconds);
    Stop();
    hideMarkers();
    // Colliders stay off while the figure shrinks and travels, so it touches nothing until it
    // comes out.
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies)
        if (silk::Rigidbody* rb = ref.get())
            for (silk::Collider* c : rb->gameObject().getComponents<silk::Collider>()) c->setEnabled(false);
    silk::tweens::scale(transform(), silk::Vector3::zero(), 0.25f);
    // Twice the length of the shrink, so the scale has reached zero before the models are hidden.
    co_await silk::Seconds(0.5f);

    if (silk::GameObject* cover = web.get()) cover->setActive(false);
    for (const silk::Ref<silk::RigModel>& ref : _skinnedMeshRenderers)
        if (silk::RigModel* model = ref.get()) model->setEnabled(false);
    silk::Random& random = world().random();
    // The axes are drawn separately: dx 1.5 and dz 2 put the exit 2.5 metres away. The height
    // stays that of the entry portal.
    const float dx = random.range(-2.0f, 2.0f);
    const float dz = random.range(-2.0f, 2.0f);
    at = at + silk::Vector3{dx, 0, dz};
    spawn(portal, at, kExitPortalSeconds);
    co_await silk::Seconds(0.65f);

    // Position and scale are restored before the bodies turn dynamic, so physics takes over at the
    // exit and at full size. The models are still hidden here.
    transform().setPosition(at);
    transform().setLocalScale(scale);
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies) {
        silk::Rigidbody* rb = ref.get();
        if (!rb) continue;
        for (silk::Collider* c : rb->gameObject().getComponents<silk::Collider>()) c->setEnabled(true);
        rb->setKinematic(false);
    }
    // A running animator would go on posing the bones against the physics.
    if (silk::Animator* current = animator.get()) current->setEnabled(false);
    goLimp();
    pushBones(_config ? _config->blackHoleForce : 0.0f);
    // Shows every model, including any that was off before the death.
    for (const silk::Ref<silk::RigModel>& ref : _skinnedMeshRenderers)
        if (silk::RigModel* model = ref.get()) model->setEnabled(true);
    deadLook();
    isDead = true;
    co_await silk::NextFrame();
}
