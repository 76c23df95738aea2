/*
 * Turns the player's taps into webs, prop throws and dodges, and holds the hero state that travel
 * between points and the retry also change. A tap passes the checks in onFrame to aim(), whose ray
 * starts one end of a two-ended web or a single shot at a boss; timed sequences then drive the
 * animator, the tweens and the web. canShoot, shotCount and _isPullingProp decide what a tap may
 * do, and stopping a sequence midway skips the lines at its end that restore them. SetWebShooter
 * supplies a fresh controller for each new web.
 */
#include "game/webfighting/hero/character_shooting_web_fighting.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/webfighting/hero/character_moving_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/webs/web_catch.h"
#include "game/webfighting/webs/web_shooter.h"

SILK_COMPONENT(CharacterShootingWebFighting);

void CharacterShootingWebFighting::describe(silk::Describe<CharacterShootingWebFighting>& d) {
    d.base<HeroModelSwitch>();
    d.field("webControll", &CharacterShootingWebFighting::webControll);
    d.field("_animator", &CharacterShootingWebFighting::_animator);
    d.field("_webControllPrefab", &CharacterShootingWebFighting::_webControllPrefab);
    d.field("_rightHand", &CharacterShootingWebFighting::_rightHand);
    d.field("_webPrefab", &CharacterShootingWebFighting::_webPrefab);
    d.field("_propsThrowPosition", &CharacterShootingWebFighting::_propsThrowPosition);
    d.field("_webShootLayerMask", &CharacterShootingWebFighting::_webShootLayerMask);
    d.field("webShooter", &CharacterShootingWebFighting::webShooter);
    d.field("shotCount", &CharacterShootingWebFighting::shotCount);
    d.field("_isPullingProp", &CharacterShootingWebFighting::_isPullingProp);
    d.field("_isDead", &CharacterShootingWebFighting::_isDead);
    d.field("canShoot", &CharacterShootingWebFighting::canShoot);
    d.field("_config", &CharacterShootingWebFighting::_config);
    d.field("_enemiesTipsManager", &CharacterShootingWebFighting::_enemiesTipsManager);
    d.field("_spiderSense", &CharacterShootingWebFighting::_spiderSense);
    d.field("isEvadedBullet", &CharacterShootingWebFighting::isEvadedBullet);
    d.field("isEvading", &CharacterShootingWebFighting::isEvading);
    d.field("evadeFailed", &CharacterShootingWebFighting::evadeFailed);
    d.field("isJumping", &CharacterShootingWebFighting::isJumping);
    d.field("currentWebElement", &CharacterShootingWebFighting::currentWebElement);
    d.field("_spiderManAnimator", &CharacterShootingWebFighting::_spiderManAnimator);
    d.field("_spiderManRightHand", &CharacterShootingWebFighting::_spiderManRightHand);
    d.field("_spiderManPropsThrowPosition", &CharacterShootingWebFighting::_spiderManPropsThrowPosition);
    d.field("_spiderPigAnimator", &CharacterShootingWebFighting::_spiderPigAnimator);
    d.field("_spiderPigRightHand", &CharacterShootingWebFighting::_spiderPigRightHand);
    d.field("_spiderPigPropsThrowPosition", &CharacterShootingWebFighting::_spiderPigPropsThrowPosition);
    d.field("_huggyWuggyAnimator", &CharacterShootingWebFighting::_huggyWuggyAnimator);
    d.field("_huggyWuggyRightHand", &CharacterShootingWebFighting::_huggyWuggyRightHand);
    d.field("_huggyWuggyPropsThrowPosition", &CharacterShootingWebFighting::_huggyWuggyPropsThrowPosition);
    d.op("SetWebShooter", &CharacterShootingWebFighting::SetWebShooter);
    d.op("ResetWebShooter", &CharacterShootingWebFighting::ResetWebShooter);
    d.op("StartEvading", &CharacterShootingWebFighting::StartEvading);
    d.op("Evade", &CharacterShootingWebFighting::Evade);
    d.op("SetNewWebColor", &CharacterShootingWebFighting::SetNewWebColor);
    d.op("Die", &CharacterShootingWebFighting::Die);
    d.op("Revive", &CharacterShootingWebFighting::Revive);
    d.op("ResetAllAnimatorTriggers", &CharacterShootingWebFighting::ResetAllAnimatorTriggers);
}

// --- Set-up ------------------------------------------------------------------------------------

ConfigWebFighting* CharacterShootingWebFighting::config() {
    // useModel can get here before onCreate has run, so the lookup happens on demand and is
    // repeated until it succeeds.
    if (!_config) _config = world().findObjectOfType<ConfigWebFighting>();
    return _config.get();
}

float CharacterShootingWebFighting::shootSeconds(float base) {
    // config() also fills _config, which is why the field can be read right after the test. A base
    // of 0.8 at webShootSpeed 2 gives 0.4 s.
    return ConfigWebFighting::seconds(base, config() ? _config->webShootSpeed : 1.0f);
}

float CharacterShootingWebFighting::pullSeconds(float base) {
    return ConfigWebFighting::seconds(base, config() ? _config->pullPropSpeed : 1.0f);
}

// Gives the animator the same factors by which shootSeconds and pullSeconds shorten the waits, so
// that clips and code stay in step. The numbers belong to one animator, so useModel calls this
// again after switching.
void CharacterShootingWebFighting::setSpeedNumbers() {
    silk::Animator* a = _animator.get();
    const ConfigWebFighting* c = config();
    if (!a || !c) return;
    a->setNumber("throwSpeed", c->webShootSpeed);
    a->setNumber("pullSpeed", c->pullPropSpeed);
    a->setNumber("kickSpeed", c->kickPropSpeed);
}

void CharacterShootingWebFighting::onCreate() {
    const std::string who = gameObject().path() + ": CharacterShootingWebFighting";
    _enemiesTipsManager = world().findObjectOfType<EnemiesTipsManager>();
    if (!config()) silk::log::error(who, " finds no ConfigWebFighting; it shoots the plain web at default speeds");
    setSpeedNumbers();
    // The first listed element is the starting web; an empty list leaves currentWebElement at its
    // default.
    if (_config && !_config->webElements.empty()) currentWebElement = _config->webElements.front();
    if (!_webControllPrefab) silk::log::error(who, "._webControllPrefab is not set; the hero cannot shoot");
    if (!_rightHand) silk::log::error(who, "._rightHand is not set; webs start at the hero");
}

void CharacterShootingWebFighting::onStart() { SetWebShooter(); }

void CharacterShootingWebFighting::trigger(const char* name) {
    if (silk::Animator* a = _animator.get()) a->setTrigger(name);
}

void CharacterShootingWebFighting::ResetAllAnimatorTriggers() {
    if (silk::Animator* a = _animator.get()) a->resetAllTriggers();
}

// Only the heading is taken from the look rotation: dropping x and z removes the tilt, so a point
// high up does not lean him back.
void CharacterShootingWebFighting::turnTowards(silk::Vector3 point, float seconds) {
    silk::Quaternion q = silk::Quaternion::lookRotation(point - transform().position(), silk::Vector3::up());
    q.x = 0;
    q.z = 0;
    silk::tweens::rotate(transform(), q, seconds);
}

// --- Web controllers ---------------------------------------------------------------------------

void CharacterShootingWebFighting::dropWebControll() {
    if (silk::GameObject* controller = webControll.get()) world().destroy(controller);
    // Both references go with the destroyed object, since the shooter is a component inside it. A
    // following SetWebShooter then finds no old controller to detach.
    webControll.reset();
    webShooter.reset();
}

void CharacterShootingWebFighting::SetWebShooter() {
    // The old controller is detached, not destroyed, so a web already shot stays in the scene
    // instead of following the hand. Use dropWebControll where the web should disappear.
    if (silk::GameObject* old = webControll.get()) old->transform().setParent(nullptr, true);
    webControll.reset();
    webShooter.reset();
    if (!_webControllPrefab) return;
    silk::GameObject* hand = _rightHand.get();
    silk::GameObject* copy = world().instantiate(*_webControllPrefab.prototype, hand ? &hand->transform() : &transform());
    // Puts the copy exactly at the hand, whatever offset the prefab was saved with.
    copy->transform().setLocalPosition(silk::Vector3::zero());
    copy->transform().setLocalRotation(silk::Quaternion::identity());
    webControll = copy;
    webShooter = copy->getComponentInChildren<WebShooter>();
    if (!webShooter)
        silk::log::error(gameObject().path(), ": the web controller \"", _webControllPrefab.path, "\" has no WebShooter");
    // A new copy knows nothing of the element in use, so its colour and type are applied at once.
    SetNewWebColor();
}

// Abandons the current web and makes the hero ready for a first shot. The drop has to come first,
// because SetWebShooter alone would leave the unfinished web in the scene.
void CharacterShootingWebFighting::ResetWebShooter() {
    dropWebControll();
    SetWebShooter();
    shotCount = 0;
    ResetAllAnimatorTriggers();
    trigger("idle");
    canShoot = true;
}

void CharacterShootingWebFighting::SetNewWebColor() {
    if (WebShooter* shooter = webShooter.get())
        shooter->SetNewWebColor(currentWebElement.webColor, currentWebElement.webElementType);
}

// --- Taps --------------------------------------------------------------------------------------

void CharacterShootingWebFighting::onFrame() {
    if (!silk::input::pointerPressed() || _isPullingProp || !canShoot) return;
    // Tested before the interface checks, so during a dodge a tap anywhere on the screen counts as
    // the dodge and is not also taken as a shot. Once evadeFailed is set, a tap no longer helps.
    if (isEvading) {
        if (!isEvadedBullet && !evadeFailed) isEvadedBullet = true;
        return;
    }
    if (silk::input::pointerOverUi()) return;
    // The first touch is tested by its own position, in addition to the pointer check above.
    const auto& touches = silk::input::touches();
    if (!touches.empty() && silk::input::isOverUi(touches.front().position)) return;
    // currentWebElement is public and may have changed since the controller was made, so the
    // colour is refreshed before the shot.
    SetNewWebColor();
    aim();
}

bool CharacterShootingWebFighting::pointerRay(float length, silk::RayHit& hit) const {
    const silk::CameraComponent* camera = silk::CameraComponent::current();
    if (!camera) {
        silk::log::error(gameObject().path(), ": CharacterShootingWebFighting: no camera to aim through");
        return false;
    }
    const silk::Ray ray = camera->screenPointToRay(silk::input::pointerPosition());
    return silk::Physics::raycast(ray.origin, ray.direction, length, _webShootLayerMask, hit);
}

void CharacterShootingWebFighting::aim() {
    // shotCount is the number of ends shot for the current web: 0, 1 or 2. At 2 the web is
    // finished, so it is left behind in the scene and this tap becomes the first end of a new one.
    if (shotCount == 2) {
        SetWebShooter();
        shotCount = 0;
    }
    silk::RayHit hit;
    // A miss returns before canShoot is cleared, so the player can tap again at once.
    if (!pointerRay(config() ? _config->maxShootingDistance : 100.0f, hit)) return;
    canShoot = false;
    const EnemyWebFighting* enemy = EnemyWebFighting::of(hit.gameObject());
    // A boss is hit by single flying webs. They do not touch shotCount, so a web with one end out
    // still waits for its second.
    if (enemy && enemy->isBoss()) {
        startSequence(bossShot(hit.point), "BossShot");
        return;
    }
    // Counted before the sequence starts, because webShot passes the number on to Shoot and tests
    // it for the second end.
    ++shotCount;
    startSequence(webShot(hit.point), "WebShot");
}

silk::Sequence CharacterShootingWebFighting::webShot(silk::Vector3 point) {
    ResetAllAnimatorTriggers();
    turnTowards(point, shootSeconds(0.5f));
    trigger("shoot");
    // At speed 1 the turn ends after 0.5 s and the web leaves at 0.8 s, when he already faces the
    // point.
    co_await silk::Seconds(shootSeconds(0.8f));
    if (WebShooter* shooter = webShooter.get()) shooter->Shoot(point, shotCount, currentWebElement);
    // After the first end this sequence leaves canShoot false, so no further tap is taken until it
    // is set elsewhere; after the second it frees the hero itself.
    if (shotCount == 2) {
        ResetAllAnimatorTriggers();
        trigger("idle");
        canShoot = true;
    }
}

silk::Sequence CharacterShootingWebFighting::bossShot(silk::Vector3 point) {
    ResetAllAnimatorTriggers();
    trigger("shoot");
    turnTowards(point, shootSeconds(0.7f));
    co_await silk::Seconds(shootSeconds(0.8f));
    if (_webPrefab) {
        silk::GameObject* hand = _rightHand.get();
        // Without a hand the web starts at the hero's own position.
        const silk::Vector3 from = (hand ? hand->transform() : transform()).position();
        silk::GameObject* web = world().instantiate(*_webPrefab.prototype, from, _webPrefab.prototype->transform().localRotation());
        if (WebCatch* catcher = web->getComponent<WebCatch>())
            if (silk::SpriteRenderer* sprite = catcher->_webSprite.get()) sprite->setColor(currentWebElement.webColor);
        // The direction is normalized, so the web is equally fast at any distance: at speed 50 it
        // covers 25 units in about half a second.
        if (auto* rb = web->getComponent<silk::Rigidbody>())
            rb->setVelocity((point - from).normalized() * static_cast<float>(config() ? _config->webToBossSpeed : 50));
    } else {
        silk::log::error(gameObject().path(), ": CharacterShootingWebFighting._webPrefab is not set; no web for the boss");
    }
    // Reached with or without a prefab, so a missing one does not lock the hero out of shooting.
    trigger("idle");
    canShoot = true;
}

// --- Props -------------------------------------------------------------------------------------

void CharacterShootingWebFighting::PullProp(silk::GameObject* prop) {
    // Keeps onFrame from taking the next tap as a shot; pull() reads that tap itself as the target
    // of the throw.
    _isPullingProp = true;
    // This also ends a web shot still under way, including the lines that would free canShoot;
    // pull() sets it at its own end.
    stopAllSequences();
    // The prop is passed as a reference because it may be destroyed during the waits, so pull()
    // looks it up again after them.
    startSequence(pull(silk::Ref<silk::GameObject>(prop)), "Pull");
}

silk::Sequence CharacterShootingWebFighting::pull(silk::Ref<silk::GameObject> prop) {
    silk::Vector3 target;
    for (;;) {
        // From the next frame: the end stuck during the physics step, before this frame's input.
        co_await silk::NextFrame();
        silk::RayHit hit;
        // A tap that hits nothing within kPullRayLength is ignored and the wait goes on.
        if (silk::input::pointerPressed() && pointerRay(kPullRayLength, hit)) {
            target = hit.point;
            break;
        }
    }
    ResetAllAnimatorTriggers();
    trigger("pullBack");
    turnTowards(target, pullSeconds(0.7f));
    co_await silk::Seconds(pullSeconds(0.8f));

    if (WebShooter* shooter = webShooter.get()) shooter->draw = false;
    silk::GameObject* holder = _propsThrowPosition.get();
    const silk::Vector3 throwFrom = holder ? holder->transform().position() : transform().position();
    if (silk::GameObject* p = prop.get()) {
        // The prop comes to the throwing place in an arc: it climbs to 0.8 above it in 0.5 s and
        // sinks to it in the next 0.3 s, while x and z move towards it on tweens of 1 s.
        silk::tweens::moveY(p->transform(), throwFrom.y + 0.8f, 0.5f);
        silk::tweens::moveX(p->transform(), throwFrom.x, 1.0f);
        silk::tweens::moveZ(p->transform(), throwFrom.z, 1.0f);
    }
    co_await silk::Seconds(0.5f);
    if (silk::GameObject* p = prop.get()) silk::tweens::moveY(p->transform(), throwFrom.y, 0.3f);
    co_await silk::Seconds(0.3f);

    if (silk::GameObject* p = prop.get()) {
        // After 0.5 + 0.3 s the one-second x and z tweens are still running. Completing them puts
        // the prop at the throwing place and keeps them from working against the physics that
        // takes over.
        silk::tweens::complete(p->transform());
        if (auto* rb = p->getComponent<silk::Rigidbody>()) {
            // A kinematic body would not react to the impulse, and continuous detection keeps a
            // fast prop from passing through thin colliders between two physics steps.
            rb->setKinematic(false);
            rb->setCollisionDetectionMode(silk::CollisionDetection::Continuous);
            const float force = config() ? _config->propThrowForce : 150.0f;
            // The normalized direction makes the throw equally strong at any distance. An impulse
            // divides by mass: 150 on a body of mass 3 gives a speed of 50.
            rb->addForce((target - p->transform().position()).normalized() * force, silk::ForceMode::Impulse);
        }
    }
    _isPullingProp = false;
    // The web that pulled the prop is destroyed first, so SetWebShooter does not leave it behind
    // in the scene.
    dropWebControll();
    SetWebShooter();
    canShoot = true;
    shotCount = 0;
}

// --- Evading -----------------------------------------------------------------------------------

void CharacterShootingWebFighting::StartEvading() {
    // A dead hero gets no warning and no dodge.
    if (_isDead) return;
    ResetAllAnimatorTriggers();
    if (isSequenceRunning("Evade")) {
        // A second shot during the jump over the first: back on the ground, not left in the air.
        silk::tweens::kill(transform());
        // evadeGroundY_ was stored by evade() when the interrupted jump began; the current height
        // may be anywhere up to the top of that jump.
        silk::Vector3 p = transform().position();
        p.y = evadeGroundY_;
        transform().setPosition(p);
    }
    // A shot or pull under way is cut off, and with it the line at the end of pull() that clears
    // _isPullingProp, hence the reset that follows.
    stopAllSequences();
    _isPullingProp = false;
    if (silk::GameObject* sense = _spiderSense.get()) sense->setActive(true);
    if (EnemiesTipsManager* tips = _enemiesTipsManager.get())
        if (silk::GameObject* tip = tips->tipEvade.get()) tip->setActive(true);
    isEvading = true;
    // A shot that comes while the last jump is still playing wants a tap of its own.
    isEvadedBullet = false;
    evadeFailed = false;
    trigger("idle");
    dropWebControll();
    // Besides making a new web, this sets canShoot, without which onFrame would turn away the tap
    // that is meant to dodge.
    ResetWebShooter();
}

// Second half of a dodge. By now the time opened by StartEvading has recorded a tap in
// isEvadedBullet or has not, and evade() plays the jump only if it has.
void CharacterShootingWebFighting::Evade() {
    if (silk::GameObject* sense = _spiderSense.get()) sense->setActive(false);
    if (EnemiesTipsManager* tips = _enemiesTipsManager.get())
        if (silk::GameObject* tip = tips->tipEvade.get()) tip->setActive(false);
    startSequence(evade(), "Evade");
}

silk::Sequence CharacterShootingWebFighting::evade() {
    // Stored before the jump, so StartEvading can put him back at this height if another shot cuts
    // it short.
    evadeGroundY_ = transform().position().y;
    // Without a tap there is no jump and isEvading stays set; the flags are set afresh by the next
    // StartEvading or cleared by the level's Retry.
    if (!isEvadedBullet) {
        co_await silk::NextFrame();
        co_return;
    }
    trigger("evade");
    co_await silk::Seconds(0.2f);
    const float y = transform().position().y;
    silk::tweens::moveY(transform(), y + kEvadeHeight, 0.25f);
    co_await silk::Seconds(0.25f);
    silk::tweens::moveY(transform(), y, 0.25f);
    co_await silk::Seconds(0.2f);
    ResetAllAnimatorTriggers();
    // He is back on the ground 0.7 s after the start (0.2 + 0.25 + 0.25), but the flags are held
    // until 1.4 s (0.2 + 0.25 + 0.2 + 0.75), so taps do not shoot before then.
    co_await silk::Seconds(0.75f);
    isEvadedBullet = false;
    isEvading = false;
    evadeFailed = false;
    co_await silk::NextFrame();
}

// --- Death and models --------------------------------------------------------------------------

void CharacterShootingWebFighting::Die() {
    if (_isDead) return;
    // Stopped first, so that no later step of a shot, pull or dodge sets a trigger over the death
    // animation or lets a web go.
    stopAllSequences();
    ResetAllAnimatorTriggers();
    _isDead = true;
    if (silk::Animator* a = _animator.get()) {
        // Root motion lets the death clip move the model itself; Revive switches it off again.
        a->applyRootMotion = true;
        a->setTrigger("die");
        a->setFlag("isDead", true);
    }
}

void CharacterShootingWebFighting::Revive() {
    ResetAllAnimatorTriggers();
    if (silk::Animator* a = _animator.get()) {
        // The death clip may have carried the model away from the hero's object, so it is put back
        // at its parent's origin.
        a->transform().setLocalPosition(silk::Vector3::zero());
        a->applyRootMotion = false;
        a->setFlag("isDead", false);
    }
    // Only the death is undone here. The web, shotCount and canShoot are set back by
    // ResetWebShooter, which the level's Retry calls right after this.
    _isDead = false;
}

// Switches animator, hand and throwing place together, since they belong to one model. A web
// controller that already exists stays on the old hand until the next SetWebShooter.
void CharacterShootingWebFighting::useModel(const silk::Ref<silk::Animator>& animator, const silk::Ref<silk::GameObject>& hand,
                                            const silk::Ref<silk::GameObject>& throwPosition) {
    _animator = animator;
    _rightHand = hand;
    _propsThrowPosition = throwPosition;
    // The movement may not have been created yet (the skin is applied while the scene is built), so
    // it is looked up here rather than kept from creation.
    CharacterMovingWebFighting* moving = gameObject().getComponent<CharacterMovingWebFighting>();
    if (!moving) moving = world().findObjectOfType<CharacterMovingWebFighting>();
    // The movement keeps its own animator reference for the flight, so it has to be switched as
    // well, or the jump would play on the previous model.
    if (moving) moving->_animator = animator;
    setSpeedNumbers();
}

// This and the two methods below differ only in the set of scene references they pass on; the
// three entries of a set must come from the same model.
void CharacterShootingWebFighting::EnableSpiderMan() {
    useModel(_spiderManAnimator, _spiderManRightHand, _spiderManPropsThrowPosition);
}
void CharacterShootingWebFighting::EnableSpiderPig() {
    useModel(_spiderPigAnimator, _spiderPigRightHand, _spiderPigPropsThrowPosition);
}
void CharacterShootingWebFighting::EnableHuggyWuggy() {
    useModel(_huggyWuggyAnimator, _huggyWuggyRightHand, _huggyWuggyPropsThrowPosition);
}
