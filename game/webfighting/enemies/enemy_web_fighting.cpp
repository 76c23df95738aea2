/*
 * Takes an enemy from waiting through walking or shooting to a limp body. onStart gathers its
 * partners, arms or disarms it and picks a weakness; once Activate has run, onFrame either walks
 * it up for a punch or fills the shoot marker until Shoot fires. ActivateWeb holds it until
 * BreakWeb lets go, and EnableRagdoll hands the body to physics, after which settle puts it to
 * sleep. isCatched, isDead and _isActivated decide whether it may act, and _movementSpeed is also
 * read by the enemies behind it.
 */
#include "game/webfighting/enemies/enemy_web_fighting.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/rig_model.h"
#include "engine/render/components/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/core/global_config.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/enemies/enemy_pistol.h"
#include "game/webfighting/webs/web_enemy.h"
#include "game/webfighting/webs/web_shooter.h"
#include "game/webfighting/hero/web_shooting_character_center.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"

SILK_COMPONENT(EnemyWebFighting);

namespace {

// The shoot marker's canvas is the marker's grandparent.
silk::GameObject* markerCanvas(const silk::ui::Image* marker) {
    if (!marker) return nullptr;
    const silk::Transform* parent = marker->transform().parent();
    const silk::Transform* canvas = parent ? parent->parent() : nullptr;
    // A marker without two parents gives null, and the callers then leave the display as it is.
    return canvas ? &canvas->gameObject() : nullptr;
}

}  // namespace

void EnemyWebFighting::describe(silk::Describe<EnemyWebFighting>& d) {
    d.field("_enablePistol", &EnemyWebFighting::_enablePistol);
    d.field("_enableWeakness", &EnemyWebFighting::_enableWeakness);
    d.field("_randomWeakness", &EnemyWebFighting::_randomWeakness);
    d.field("animator", &EnemyWebFighting::animator);
    d.field("web", &EnemyWebFighting::web);
    d.field("_deadMaterial", &EnemyWebFighting::_deadMaterial);
    d.field("isCatched", &EnemyWebFighting::isCatched);
    d.field("isDead", &EnemyWebFighting::isDead);
    d.field("_stay", &EnemyWebFighting::_stay);
    d.field("_rigidbodies", &EnemyWebFighting::_rigidbodies);
    d.field("_skinnedMeshRenderers", &EnemyWebFighting::_skinnedMeshRenderers);
    d.field("_character", &EnemyWebFighting::_character);
    d.field("_isAttacked", &EnemyWebFighting::_isAttacked);
    d.field("_isActivated", &EnemyWebFighting::_isActivated);
    d.field("_movementSpeed", &EnemyWebFighting::_movementSpeed);
    d.field("_pistol", &EnemyWebFighting::_pistol);
    d.field("_shootMarker", &EnemyWebFighting::_shootMarker);
    d.field("_weaknessMarkerCanvas", &EnemyWebFighting::_weaknessMarkerCanvas);
    d.field("_weaknessMarker", &EnemyWebFighting::_weaknessMarker);
    d.field("_weaknessMarkerDefault", &EnemyWebFighting::_weaknessMarkerDefault);
    d.field("_weaknessMarkerLightning", &EnemyWebFighting::_weaknessMarkerLightning);
    d.field("_weaknessMarkerWater", &EnemyWebFighting::_weaknessMarkerWater);
    d.field("_weaknessMarkerFire", &EnemyWebFighting::_weaknessMarkerFire);
    d.field("_weaknessMarkerFrost", &EnemyWebFighting::_weaknessMarkerFrost);
    d.field("_weaknessMarkerBlackHole", &EnemyWebFighting::_weaknessMarkerBlackHole);
    d.field("webControllers", &EnemyWebFighting::webControllers);
    d.field("_config", &EnemyWebFighting::_config);
    d.field("_globalConfig", &EnemyWebFighting::_globalConfig);
    d.field("_shootTimer", &EnemyWebFighting::_shootTimer);
    d.field("_isShooted", &EnemyWebFighting::_isShooted);
    d.field("_startPosition", &EnemyWebFighting::_startPosition);
    d.field("_webShooter", &EnemyWebFighting::_webShooter);
    d.field("webToKillType", &EnemyWebFighting::webToKillType);
    d.field("onCaught", &EnemyWebFighting::onCaught);
    d.field("onKnockedDown", &EnemyWebFighting::onKnockedDown);
    d.op("Retry", &EnemyWebFighting::Retry);
    d.op("Activate", &EnemyWebFighting::Activate);
    d.op("EndShoot", &EnemyWebFighting::EndShoot);
}

EnemyWebFighting* EnemyWebFighting::of(const silk::GameObject& object) {
    // Looks up the parents, so a bone or other part of the figure leads to the enemy it belongs
    // to; null when there is none.
    return object.getComponentInParent<EnemyWebFighting>();
}

// --- Partners ----------------------------------------------------------------------------------

CharacterShootingWebFighting* EnemyWebFighting::hero() {
    // An empty reference is looked up again on each call, so a hero who appears later is still
    // found. A miss is not logged here, because this runs in the frame step.
    if (!_character) _character = world().findObjectOfType<CharacterShootingWebFighting>();
    return _character.get();
}

WinLoseManagerWebFighting* EnemyWebFighting::winLose() {
    if (!winLose_) {
        winLose_ = world().findObjectOfType<WinLoseManagerWebFighting>();
        if (!winLose_) silk::log::error(gameObject().path(), ": EnemyWebFighting finds no WinLoseManagerWebFighting; the level cannot be lost");
    }
    return winLose_.get();
}

EnemiesTipsManager* EnemyWebFighting::tips() {
    if (!tips_) {
        tips_ = world().findObjectOfType<EnemiesTipsManager>();
        if (!tips_) silk::log::error(gameObject().path(), ": EnemyWebFighting finds no EnemiesTipsManager");
    }
    return tips_.get();
}

// --- Set-up ------------------------------------------------------------------------------------

void EnemyWebFighting::onCreate() {
    animator = gameObject().getComponentInChildren<silk::Animator>();
    // May stay empty; chooseWeakness then takes weaknesses as enabled, while ignoresRagdoll takes
    // prop kills as not allowed.
    _globalConfig = world().findObjectOfType<GlobalConfig>();
}

// Shared by the plain enemy and the boss, with `who` naming the caller in the log. It comes first
// in onStart, since the speed, showGun and chooseWeakness use what it finds.
void EnemyWebFighting::findParts(const std::string& who) {
    _config = world().findObjectOfType<ConfigWebFighting>();
    hero();
    if (!_config) silk::log::error(who, " finds no ConfigWebFighting; it stands still");
    if (!_character) silk::log::error(who, " finds no CharacterShootingWebFighting; it has no one to fight");
    // These lists are described fields too, so old entries are dropped before the figure's parts
    // are collected.
    _skinnedMeshRenderers.clear();
    for (silk::RigModel* m : gameObject().getComponentsInChildren<silk::RigModel>()) _skinnedMeshRenderers.emplace_back(m);
    _rigidbodies.clear();
    for (silk::Rigidbody* rb : gameObject().getComponentsInChildren<silk::Rigidbody>()) _rigidbodies.emplace_back(rb);
}

// The gun is modelled into the figure (the rig's "pistol" group), so it shows with the pistol it stands
// for and goes when a scene disarms the enemy.
void EnemyWebFighting::showGun(bool shown) {
    for (const silk::Ref<silk::RigModel>& ref : _skinnedMeshRenderers) {
        silk::RigModel* model = ref.get();
        if (!model || !model->rigData()) continue;
        const std::vector<std::string> groups = model->rigData()->groups();
        // Models without the group are passed over, so this can run over the whole figure.
        if (std::find(groups.begin(), groups.end(), "pistol") != groups.end()) model->setGroupVisible("pistol", shown);
    }
}

void EnemyWebFighting::onStart() {
    const std::string who = gameObject().path() + ": EnemyWebFighting";
    findParts(who);
    _movementSpeed = _config ? _config->enemiesMovementSpeed : 0.0f;
    _startPosition = transform().position();

    EnemyPistol* pistol = _pistol.get();
    // Three cases: armed shows gun and marker, unarmed with a pistol hides both, and unarmed
    // without a pistol leaves the marker alone.
    if (_enablePistol) {
        if (silk::Animator* a = animator.get()) a->setFlag("isPistol", true);
        if (!pistol) silk::log::error(who, ": armed (_enablePistol) but _pistol is not set; it cannot shoot");
        if (pistol) pistol->gameObject().setActive(true);
        if (silk::GameObject* canvas = markerCanvas(_shootMarker.get())) canvas->setActive(true);
    } else if (pistol) {
        pistol->gameObject().setActive(false);
        if (silk::GameObject* canvas = markerCanvas(_shootMarker.get())) canvas->setActive(false);
    }
    // Needs the pistol as well as the flag: an enemy marked as armed whose _pistol is not set
    // shows no gun.
    showGun(pistol && _enablePistol);
    if (!web) silk::log::error(who, ".web is not set; a caught enemy shows no web");
    chooseWeakness();
}

void EnemyWebFighting::chooseWeakness() {
    const GlobalConfig* global = _globalConfig.get();
    const bool weaknessOn = global ? global->enableEnemiesWeakness : true;
    if (!_enableWeakness || !weaknessOn) {
        if (silk::GameObject* canvas = _weaknessMarkerCanvas.get()) canvas->setActive(false);
        return;
    }
    std::vector<WebElementType> available;
    if (const ConfigWebFighting* config = _config.get()) {
        for (const WebElement& e : config->webElements) {
            if (!e.IsOpen(global)) continue;
            // Elements that want their advertisement first are left out until it was watched.
            if (e.activateForRv && !e.rvOpened()) continue;
            available.push_back(e.webElementType);
        }
    }
    // With a minimum of 3 and just two elements open, the weakness is dropped. Without a config
    // the minimum is 0, but the list is empty, and that drops it as well.
    const int needed = _config ? _config->webElementsCountToEnableWeakness : 0;
    if (!available.empty() && static_cast<int>(available.size()) >= needed) {
        // Only a random weakness is drawn from the open elements; otherwise webToKillType stays as
        // it was set.
        if (_randomWeakness)
            webToKillType = available[world().random().range(0, static_cast<int>(available.size()))];
        SetWeaknessImage();
        return;
    }
    // Switched off on the enemy itself, so that ignoresRagdoll and ignoresElement let every hit
    // through.
    _enableWeakness = false;
    if (silk::GameObject* canvas = _weaknessMarkerCanvas.get()) canvas->setActive(false);
}

void EnemyWebFighting::SetWeaknessImage() {
    silk::ui::Image* mark = _weaknessMarker.get();
    if (!mark) return;
    // Stays null for a type outside the cases below, and the marker then keeps the sprite it has.
    const silk::SpriteAsset* sprite = nullptr;
    switch (webToKillType) {
        case WebElementType::Default: sprite = &_weaknessMarkerDefault; break;
        case WebElementType::Lightning: sprite = &_weaknessMarkerLightning; break;
        case WebElementType::Fire: sprite = &_weaknessMarkerFire; break;
        case WebElementType::Frost: sprite = &_weaknessMarkerFrost; break;
        case WebElementType::BlackHole: sprite = &_weaknessMarkerBlackHole; break;
        case WebElementType::Water: sprite = &_weaknessMarkerWater; break;
    }
    const bool plain = webToKillType == WebElementType::Default;
    // White leaves a sprite's own colours unchanged; the plain web's mark alone is tinted from the
    // config.
    mark->setColor(plain && _config ? _config->defaultWeaknessMarkColor : silk::Color::white());
    if (sprite) mark->setSprite(*sprite);
}

// --- Activation, walking, aiming ---------------------------------------------------------------

void EnemyWebFighting::Activate() {
    if (EnemiesTipsManager* t = tips()) t->ActivateEnemyTip();
    if (_enablePistol) {
        if (CharacterShootingWebFighting* h = hero()) {
            const silk::Quaternion q =
                silk::Quaternion::lookRotation(h->transform().position() - transform().position(), silk::Vector3::up());
            // Keeping just y and w drops the tilt, so the enemy turns about its upright axis and
            // does not lean when the hero stands higher or lower.
            silk::tweens::rotate(transform(), silk::Quaternion{0, q.y, 0, q.w}, 0.5f);
        }
    } else if (!_stay) {
        if (silk::Animator* a = animator.get()) a->setFlag("walking", true);
    }
    // Opens the gate in walkOrAttack and aim, and makes Retry take effect.
    _isActivated = true;
}

void EnemyWebFighting::onFrame() {
    // Runs before the two acting steps and regardless of isDead, because a fallen body still has
    // to be put to rest.
    settle();
    if (_enablePistol) aim();
    else walkOrAttack();
}

void EnemyWebFighting::walkOrAttack() {
    if (isCatched || isDead || !_isActivated || _stay) return;
    CharacterShootingWebFighting* h = hero();
    const ConfigWebFighting* config = _config.get();
    if (!h || !config) return;
    const silk::Vector3 target = h->transform().position();
    // With distanceToAttackCharacter at 2 the enemy still walks at 2.5 and punches at exactly 2.
    if (silk::Vector3::distance(transform().position(), target) > config->distanceToAttackCharacter) {
        // Turned anew each frame, since the step below is built from forward. At speed 2 and a
        // frame of 0.02 seconds the step is 0.04 units.
        transform().lookAt(target, silk::Vector3::up());
        // The step is taken in the enemy's own axes: a level lays enemies out in front of the hero
        // (along his forward axis), where this walks straight at him.
        transform().translate(-transform().forward() * _movementSpeed * silk::Time::deltaTime(), silk::Space::Self);
        return;
    }
    // In reach this is passed on every frame; the flag keeps it to one punch and one Lose until
    // Retry clears it.
    if (_isAttacked) return;
    _isAttacked = true;
    if (silk::Animator* a = animator.get()) {
        a->setTrigger("punch");
        a->setFlag("walking", false);
    }
    // Also felt in the crowd: an enemy touching from behind takes this speed times kCrowdFactor,
    // which is 0, in its onTriggerStay.
    _movementSpeed = 0;
    if (WinLoseManagerWebFighting* manager = winLose()) manager->Lose(1);
}

void EnemyWebFighting::aim() {
    if (isCatched || isDead || !_isActivated) return;
    const ConfigWebFighting* config = _config.get();
    if (!config) return;
    _shootTimer += silk::Time::deltaTime();
    // With a delay of 4 the marker is a quarter full after 1 second. A delay of zero or less
    // counts as full and avoids the division.
    if (silk::ui::Image* marker = _shootMarker.get())
        marker->setFillAmount(config->enemyShootDelay > 0 ? _shootTimer / config->enemyShootDelay : 1.0f);
    // The timer stays past the delay while the shot runs, so without _isShooted a new Shoot would
    // start each frame.
    if (_shootTimer >= config->enemyShootDelay && !_isShooted) {
        _isShooted = true;
        startSequence(Shoot(), "Shoot");
    }
}

silk::Sequence EnemyWebFighting::Shoot() {
    CharacterShootingWebFighting* h = hero();
    if (!h || !_config) co_return;
    // The hero may be destroyed during the waits below, so he is held by reference and the raw
    // pointer is fetched again after them.
    const silk::Ref<CharacterShootingWebFighting> heroRef(h);
    h->StartEvading();
    if (silk::ui::Image* marker = _shootMarker.get()) marker->setColor(silk::Color{1, 0, 0, 1});
    silk::Ref<WebShootingCharacterCenter> target = world().findObjectOfType<WebShootingCharacterCenter>();
    if (!target) silk::log::error(gameObject().path(), ": no WebShootingCharacterCenter to aim at; aiming at the hero's feet");

    float window = 0;
    const float duration = _config->tipToJumpDuration;
    // Ends early once the hero has evaded. Otherwise it runs in whole steps and may pass the
    // duration by part of one: with a step of 0.3 and a duration of 1 it would wait 1.2 seconds.
    while (window < duration && heroRef && !heroRef->isEvadedBullet) {
        co_await silk::Seconds(kEvadeStep);
        window += kEvadeStep;
    }
    h = heroRef.get();
    if (!h) co_return;
    // The outcome is settled here, before the bullet exists. Later movement no longer changes it,
    // as the same value goes to the pistol.
    const bool evaded = h->isEvadedBullet;
    if (!evaded) h->evadeFailed = true;
    if (silk::Animator* a = animator.get()) a->setTrigger("shoot");
    h->Evade();
    co_await silk::Seconds(kFireDelay);

    // Read after the firing delay, so the shot goes to where the hero is now; his own position
    // stands in when there is no centre to aim at.
    silk::Vector3 at;
    if (WebShootingCharacterCenter* center = target.get()) at = center->transform().position();
    else if (heroRef) at = heroRef->transform().position();
    if (EnemyPistol* pistol = _pistol.get()) pistol->Shoot(at, _config ? _config->bulletSpeed : 0.0f, evaded);
    // After a miss the aiming starts over. After a hit the marker stays red and _isShooted set, so
    // there is no second shot until EndShoot is called, as Retry does.
    if (evaded) EndShoot();
}

void EnemyWebFighting::EndShoot() {
    // Timer, marker and flag go back together: aim fires again only when the timer has run its
    // full delay and the flag is clear.
    _shootTimer = 0;
    if (silk::ui::Image* marker = _shootMarker.get()) {
        marker->setFillAmount(0);
        marker->setColor(silk::Color{1, 0.8f, 0, 1});
    }
    _isShooted = false;
}

void EnemyWebFighting::Stop() {
    // Ends just the walk animation; _movementSpeed keeps its value.
    if (silk::Animator* a = animator.get()) a->setFlag("walking", false);
}

// --- Crowding ----------------------------------------------------------------------------------

void EnemyWebFighting::onTriggerStay(silk::Collider& other) {
    auto* ahead = other.gameObject().getComponent<EnemyWebFighting>();
    CharacterShootingWebFighting* h = hero();
    // A figure's own colliders can meet its trigger, hence the test against this.
    if (!ahead || ahead == this || !h) return;
    const silk::Vector3 at = h->transform().position();
    // The nearer of the two keeps its pace, and so do both at equal distance; otherwise they would
    // slow each other in turn.
    if (silk::Vector3::distance(at, transform().position()) <= silk::Vector3::distance(at, ahead->transform().position()))
        return;
    // Taken from the other's current speed, so it adds up along a queue: the third in line moves
    // at the leader's speed times the factor twice.
    _movementSpeed = ahead->_movementSpeed * kCrowdFactor;
    if (_movementSpeed < kCrowdStopSpeed) crowdStop();
}

void EnemyWebFighting::onTriggerExit(silk::Collider& other) {
    if (!other.gameObject().getComponent<EnemyWebFighting>()) return;
    // ownSpeed is virtual, so a boss goes back to its own pace and not to that of a plain enemy.
    if (_config) _movementSpeed = ownSpeed();
}

float EnemyWebFighting::ownSpeed() const { return _config ? _config->enemiesMovementSpeed : 0.0f; }

// --- Webs --------------------------------------------------------------------------------------

void EnemyWebFighting::coverWithWeb() {
    silk::GameObject* cover = web.get();
    if (!cover) return;
    CharacterShootingWebFighting* h = hero();
    // The look follows the element in the hero's hand as the web lands; with no hero a default
    // element is used.
    const WebElement element = h ? h->currentWebElement : WebElement{};
    if (auto* sprite = cover->getComponent<silk::SpriteRenderer>()) sprite->setColor(element.webColor);
    const silk::Transform& t = cover->transform();
    // Colours at most the first kWebChildSprites children that exist; later ones keep their
    // colour.
    for (int i = 0; i < t.childCount() && i < kWebChildSprites; ++i)
        if (auto* sprite = t.child(i)->gameObject().getComponent<silk::SpriteRenderer>()) sprite->setColor(element.webColor);
    if (WebEnemy* fx = cover->getComponent<WebEnemy>()) fx->ActivateWebFx(element.webElementType);
    // Shown last, so the cover appears with its colours already set.
    cover->setActive(true);
}

void EnemyWebFighting::ActivateWeb(WebShooter* webShooter) {
    // A new web restarts the hold. With a timer of 3, a second web at 2 seconds frees the enemy at
    // 5.5; the first timer left running would free it at 3.5.
    stopSequence("BreakWeb");
    // Kept so that BreakWeb can tell whether the hero still uses the shooter that tied this enemy.
    _webShooter = webShooter;
    isCatched = true;
    coverWithWeb();
    if (silk::Animator* a = animator.get()) a->setTrigger("webIdle");
    startSequence(BreakWeb(), "BreakWeb");
    onCaught.invoke();
}

void EnemyWebFighting::destroyWebControllers(std::vector<silk::Ref<silk::GameObject>>& list) {
    // The list keeps its entries; those whose object is already gone give null and are skipped the
    // next time.
    for (const silk::Ref<silk::GameObject>& ref : list)
        if (silk::GameObject* controller = ref.get()) world().destroy(controller);
}

silk::Sequence EnemyWebFighting::BreakWeb() {
    co_await silk::Seconds(_config ? _config->enemiesWebBreakTimer : 0.0f);
    if (silk::Animator* a = animator.get()) a->setTrigger("webBreak");
    co_await silk::Seconds(0.5f);
    // A dead enemy stays webbed, and its controllers are left in place.
    if (isDead) co_return;
    destroyWebControllers(webControllers);
    if (silk::GameObject* cover = web.get()) cover->setActive(false);
    isCatched = false;
    CharacterShootingWebFighting* h = hero();
    // Resets the hero's shooter only while it is the one that caught this enemy; if he has gone on
    // to another, that one is left alone.
    if (h && _webShooter && _webShooter == h->webShooter) h->ResetWebShooter();
}

// --- Knock-downs and resuming ------------------------------------------------------------------

bool EnemyWebFighting::ignoresRagdoll(bool isProp) const {
    // True means the hit does nothing. An enemy weak to Fire ignores a plain web, and a prop as
    // well unless the global config has propsAndEnemiesKillWeakEnemies on. A Default weakness
    // stops neither.
    if (!_enableWeakness || webToKillType == WebElementType::Default) return false;
    if (!isProp) return true;
    const GlobalConfig* global = _globalConfig.get();
    return !(global && global->propsAndEnemiesKillWeakEnemies);
}

bool EnemyWebFighting::ignoresElement(WebElementType element) const {
    // An enemy weak to Frost ignores Fire but not Frost; without a weakness no element is ignored.
    return _enableWeakness && webToKillType != element;
}

void EnemyWebFighting::hideMarkers() {
    if (silk::GameObject* canvas = _weaknessMarkerCanvas.get()) canvas->setActive(false);
    if (_pistol)
        if (silk::GameObject* canvas = markerCanvas(_shootMarker.get())) canvas->setActive(false);
}

void EnemyWebFighting::fall() {
    hideMarkers();
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies)
        if (silk::Rigidbody* rb = ref.get()) rb->setKinematic(false);
    // An animator left running would go on posing the bones that physics now moves.
    if (silk::Animator* a = animator.get()) a->setEnabled(false);
    goLimp();
}

void EnemyWebFighting::goLimp() {
    // A second fall does not restart the clock, so repeated hits cannot put off the rest that
    // settle brings.
    if (limp_) return;
    limp_ = true;
    limpSince_ = silk::Time::time();
}

void EnemyWebFighting::settle() {
    if (!limp_) return;
    const double now = silk::Time::time();
    // Every figure looks in the same frame, so figures lying on one another fall asleep together
    // rather than waking each other by turns.
    const auto tick = static_cast<int64_t>(std::floor(now / kSettleCheck));
    // With a check of 0.5 seconds, times 1.20 and 1.45 both give tick 2 and only the first goes
    // on; 1.50 gives tick 3.
    if (tick == settleTick_) return;
    settleTick_ = tick;
    // Gives the body time to fall before it is watched at all.
    if (now - limpSince_ < kSettleAfter) return;
    // Only bones that can touch something are watched: a body with nothing solid on it (the root's
    // crowd trigger) never slows down, since it meets nothing, but it is put to rest with the rest.
    auto solid = [](const silk::Rigidbody& rb) {
        for (const silk::Collider* c : rb.attachedColliders())
            if (c->enabled() && !c->isTrigger()) return true;
        return false;
    };
    // Bones on the ground keep shivering in place, so what is watched is where the figure as a
    // whole is: once its middle has stayed put over a whole check, it is lying still.
    silk::Vector3 middle{};
    int awake = 0;
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies) {
        const silk::Rigidbody* rb = ref.get();
        // Bones that are driven, asleep or without a solid collider would distort the middle, so
        // they are left out of it.
        if (!rb || rb->isKinematic() || rb->isSleeping() || !solid(*rb)) continue;
        middle = middle + rb->position();
        ++awake;
    }
    if (!awake) {
        // With nothing left awake the old middle is forgotten; a body knocked about later must be
        // measured afresh.
        restKnown_ = false;
        return;
    }
    middle = middle * (1.0f / float(awake));
    // Takes at least two checks: the first only stores the middle, and a later one compares with
    // it. A body still sliding stores its new middle and waits for the next check.
    const bool still = restKnown_ && silk::Vector3::distance(middle, restPoint_) < kRestDrift;
    restPoint_ = middle;
    // Cleared when the body is put to sleep, so if something wakes it, it again needs two checks
    // to be called still.
    restKnown_ = !still;
    if (!still) return;
    // Goes over the whole list, including the bodies left out of the middle above.
    for (const silk::Ref<silk::Rigidbody>& ref : _rigidbodies)
        if (silk::Rigidbody* rb = ref.get()) rb->sleep();
}

void EnemyWebFighting::deadLook() {
    // Without a dead material the models keep their own.
    for (const silk::Ref<silk::RigModel>& ref : _skinnedMeshRenderers)
        if (silk::RigModel* model = ref.get(); model && _deadMaterial) model->setMaterial(_deadMaterial);
}

void EnemyWebFighting::EnableRagdoll(bool isProp, bool kill) {
    // Stands before any change, so a hit the weakness turns away leaves the enemy walking, aiming
    // or caught as it was.
    if (ignoresRagdoll(isProp)) return;
    // Ends a running BreakWeb or Shoot, so a fallen enemy neither frees itself nor finishes its
    // shot.
    stopAllSequences();
    fall();
    // Without kill the figure still falls limp, but keeps its look and isDead stays false.
    if (kill) {
        deadLook();
        isDead = true;
    }
    onKnockedDown.invoke();
}

void EnemyWebFighting::Retry() {
    // An enemy that has not been activated has neither moved nor attacked, so there is nothing to
    // put back.
    if (!_isActivated) return;
    _isAttacked = false;
    transform().setPosition(_startPosition);
    if (_enablePistol) {
        // An armed enemy needs no walk: clearing the timer and flag is enough for aim to begin
        // again from an empty marker.
        EndShoot();
        return;
    }
    if (silk::Animator* a = animator.get()) a->setFlag("walking", true);
    // The punch had set the speed to 0; without this the enemy would play its walk on the spot.
    if (_config) _movementSpeed = _config->enemiesMovementSpeed;
}
