/*
 * Runs the roof fight that ends a climb. The hero entering the trigger starts PlayCutScene, which
 * takes the controls away, brings hero, camera and one drone to their roof points and then opens
 * the shooting. From there onFrame is the referee: it turns taps into ShootWeb sequences, runs the
 * clock while the tip screen is active, and starts Win or ShootToCharacter. _canShoot gates the
 * taps and is shared by nearly all of these steps. After a loss, ReviveCharacter reopens the
 * shooting with a full clock, without playing the jump again.
 */
#include "game/climbing/win_cut_scene_climbing.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/climbing/camera_climbing.h"
#include "game/climbing/character_climbing.h"
#include "game/climbing/character_hp_climbing.h"
#include "game/climbing/config_climbing.h"
#include "game/climbing/enemies_container_movement.h"
#include "game/climbing/enemy_climbing.h"
#include "game/screens/level_end.h"

SILK_COMPONENT(WinCutSceneClimbing);

namespace {

// An unset reference is passed over, so a scene that lacks one of these objects still plays the
// rest of the sequence.
void show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

}  // namespace

void WinCutSceneClimbing::describe(silk::Describe<WinCutSceneClimbing>& d) {
    d.field("_enemiesContainerMovement", &WinCutSceneClimbing::_enemiesContainerMovement);
    d.field("_crosshair", &WinCutSceneClimbing::_crosshair);
    d.field("_enemiesClimbing", &WinCutSceneClimbing::_enemiesClimbing);
    d.field("_characterCanvas", &WinCutSceneClimbing::_characterCanvas);
    d.field("_joystickCanvas", &WinCutSceneClimbing::_joystickCanvas);
    d.field("_characterClimbing", &WinCutSceneClimbing::_characterClimbing);
    d.field("_characterHpClimbing", &WinCutSceneClimbing::_characterHpClimbing);
    d.field("_playScreen", &WinCutSceneClimbing::_playScreen);
    d.field("_characterAnimator", &WinCutSceneClimbing::_characterAnimator);
    d.field("_cameraClimbing", &WinCutSceneClimbing::_cameraClimbing);
    d.field("_characterLeftHand", &WinCutSceneClimbing::_characterLeftHand);
    d.field("_characterRightHand", &WinCutSceneClimbing::_characterRightHand);
    d.field("_confetti", &WinCutSceneClimbing::_confetti);
    d.field("_winScreen", &WinCutSceneClimbing::_winScreen);
    d.field("_loseScreen", &WinCutSceneClimbing::_loseScreen);
    d.field("_tipScreen", &WinCutSceneClimbing::_tipScreen);
    d.field("_timerImage", &WinCutSceneClimbing::_timerImage);
    d.field("_jumpPosition", &WinCutSceneClimbing::_jumpPosition);
    d.field("_landingPosition", &WinCutSceneClimbing::_landingPosition);
    d.field("_cameraPosition", &WinCutSceneClimbing::_cameraPosition);
    d.field("_enemyPosition", &WinCutSceneClimbing::_enemyPosition);
    d.field("_webPrefab", &WinCutSceneClimbing::_webPrefab);
    d.field("_isHandled", &WinCutSceneClimbing::_isHandled);
    d.field("_canShoot", &WinCutSceneClimbing::_canShoot);
    d.field("_shootHandIndex", &WinCutSceneClimbing::_shootHandIndex);
    d.field("_totalShots", &WinCutSceneClimbing::_totalShots);
    d.field("_isWon", &WinCutSceneClimbing::_isWon);
    d.field("_startEnemyPos", &WinCutSceneClimbing::_startEnemyPos);
    d.field("_currentEnemy", &WinCutSceneClimbing::_currentEnemy);
    d.field("_config", &WinCutSceneClimbing::_config);
    d.field("_timer", &WinCutSceneClimbing::_timer);
    // Registered as an op so that it can be reached by name; nothing in this class calls it.
    d.op("ReviveCharacter", &WinCutSceneClimbing::ReviveCharacter);
}

// Reports missing references by name but stops nothing: the later steps test each of these before
// using it and skip their part.
void WinCutSceneClimbing::onCreate() {
    const std::string who = gameObject().path() + ": WinCutSceneClimbing";
    if (!_characterClimbing) silk::log::error(who, "._characterClimbing is not set; the roof fight cannot start");
    if (!_enemiesContainerMovement) silk::log::error(who, "._enemiesContainerMovement is not set; no drone comes to the roof");
    if (!_winScreen) silk::log::error(who, "._winScreen is not set; a win shows nothing");
    if (!_loseScreen) silk::log::error(who, "._loseScreen is not set; a loss on the roof shows nothing");
    if (!_jumpPosition || !_landingPosition || !_cameraPosition || !_enemyPosition)
        silk::log::error(who, ": the roof points (_jumpPosition, _landingPosition, _cameraPosition, _enemyPosition) are not all set");
}

void WinCutSceneClimbing::onStart() {
    _config = world().findObjectOfType<ConfigClimbing>(true);
    if (!_config) silk::log::error(gameObject().path(), ": WinCutSceneClimbing finds no ConfigClimbing; the roof timer is 0");
    // Must follow the config lookup above, as timeToKill gives 0 until _config is set.
    _timer = timeToKill();
    level_end::reportStart();

    // There is no break, so the last active drone in the list is the one kept: of three with the
    // third inactive, the second goes to the roof. Its local position is noted now, before any
    // drifting, for PlayCutScene to put it back.
    for (const silk::Ref<EnemyClimbing>& ref : _enemiesClimbing) {
        EnemyClimbing* drone = ref.get();
        if (!drone || !drone->gameObject().activeInHierarchy()) continue;
        _currentEnemy = ref;
        _startEnemyPos = drone->transform().localPosition();
    }
    if (!_currentEnemy) silk::log::error(gameObject().path(), ": WinCutSceneClimbing has no active drone for the roof");
}

// The full length of the roof clock, used to fill it at the start and on a revive and to scale the
// bar. Without a config it is 0.
float WinCutSceneClimbing::timeToKill() const {
    const ConfigClimbing* config = _config.get();
    return config ? config->timeToKillEnemy : 0.0f;
}

void WinCutSceneClimbing::onTriggerEnter(silk::Collider& other) {
    // Bullets, rockets and other colliders without a CharacterClimbing are ignored, and _isHandled
    // lets the scene start once, however often the hero touches the trigger.
    if (_isHandled || !other.gameObject().getComponent<CharacterClimbing>()) return;
    _isHandled = true;
    startSequence(PlayCutScene(), "PlayCutScene");
}

// Layer 1 carries the aiming pose over the base animation: it is raised when shooting opens and
// dropped to 0 before the hero dies.
void WinCutSceneClimbing::setAimWeight(float weight) {
    if (silk::Animator* animator = _characterAnimator.get()) animator->setLayerWeight(1, weight);
}

void WinCutSceneClimbing::trigger(const char* name) {
    if (silk::Animator* animator = _characterAnimator.get()) animator->setTrigger(name);
}

// Switches off what would otherwise compete with the cut scene. The body turns kinematic so that
// physics does not pull against the tweens that carry the hero, his collider goes off, and the
// drone group stops following him so that it can be moved to the roof.
void WinCutSceneClimbing::takeControlAway() {
    CharacterClimbing* hero = _characterClimbing.get();
    if (hero) {
        hero->setEnabled(false);
        if (silk::Rigidbody* body = hero->_rigidbody.get()) body->setKinematic(true);
        if (silk::Collider* collider = hero->getComponent<silk::Collider>()) collider->setEnabled(false);
    }
    show(_joystickCanvas, false);
    show(_characterCanvas, false);
    if (CharacterHpClimbing* health = _characterHpClimbing.get()) health->setEnabled(false);
    if (EnemiesContainerMovement* group = _enemiesContainerMovement.get()) group->setEnabled(false);
}

silk::Sequence WinCutSceneClimbing::PlayCutScene() {
    takeControlAway();

    EnemyClimbing* drone = _currentEnemy.get();
    if (drone) {
        // The drone's loops must end before it is put back, or a drift still running could move it
        // away again. It sits under the group, so with its starting local position restored it
        // arrives in formation when the group is moved.
        drone->stopAllSequences();
        drone->transform().setLocalPosition(_startEnemyPos);
        drone->transform().setLocalRotation(silk::Quaternion::identity());
        if (drone->moveRandom && drone->gameObject().activeInHierarchy()) {
            // A drone that drifted comes in further back, clear of the hero.
            if (silk::GameObject* spot = _enemyPosition.get()) {
                // Moves the spot itself, and has to come before the group's tween below reads it:
                // a spot at z 10 sends the group to z 7.
                silk::Vector3 p = spot->transform().position();
                p.z -= 3;
                spot->transform().setPosition(p);
            }
            if (silk::Animator* model = drone->gameObject().getComponentInChildren<silk::Animator>())
                model->transform().setLocalPosition({});
        }
    }
    if (EnemiesContainerMovement* group = _enemiesContainerMovement.get()) {
        if (const silk::GameObject* spot = _enemyPosition.get()) {
            silk::tweens::move(group->transform(), spot->transform().position(), 1.5f);
            silk::tweens::rotate(group->transform(), spot->transform().rotation(), 1.5f);
        }
    }

    silk::GameObject* camera = nullptr;
    if (CameraClimbing* follow = _cameraClimbing.get()) {
        // The follow script is switched off first, so that it does not overwrite the tween that
        // takes the camera to its roof point.
        follow->setEnabled(false);
        camera = &follow->gameObject();
    }
    show(_playScreen, false);

    silk::Transform* hero = _characterClimbing ? &_characterClimbing->transform() : nullptr;
    if (hero) hero->setRotation(silk::Quaternion::identity());
    trigger("jump");
    if (silk::Animator* model = _characterAnimator.get())
        silk::tweens::rotateLocal(model->transform(), silk::Vector3{0, 0, 0}, 0.25f);
    // The jump is given 1 s but cut at 0.9 s, where complete puts the hero on the jump point
    // before the next move starts. The landing move is likewise given 0.65 s and cut after 0.35 +
    // 0.15 = 0.5 s. Changing a wait or a duration alone shifts these snaps.
    if (hero)
        if (const silk::GameObject* jump = _jumpPosition.get()) silk::tweens::move(*hero, jump->transform().position(), 1.0f);
    if (camera)
        if (const silk::GameObject* spot = _cameraPosition.get())
            silk::tweens::move(camera->transform(), spot->transform().position(), 1.5f);
    co_await silk::Seconds(0.9f);

    if (hero) {
        silk::tweens::complete(*hero);
        if (const silk::GameObject* landing = _landingPosition.get())
            silk::tweens::move(*hero, landing->transform().position(), 0.65f);
    }
    co_await silk::Seconds(0.35f);

    trigger("land");
    co_await silk::Seconds(0.15f);

    if (hero) silk::tweens::complete(*hero);  // he snaps onto the landing point
    co_await silk::Seconds(0.5f);

    // About 1.9 s after the trigger (0.9 + 0.35 + 0.15 + 0.5), so the 1.5 s moves of camera and
    // drones are over. Showing the tip screen is also what starts the clock in onFrame.
    setAimWeight(kAimLayerWeight);
    show(_crosshair, true);
    _canShoot = true;
    show(_tipScreen, true);
}

void WinCutSceneClimbing::onFrame() {
    if (_totalShots > kWebsToWin - 1 && !_isWon) {
        // Webs still in their ShootWeb sequence would set _canShoot again, so they are stopped
        // before it is cleared. The stop must also come before Win is started, or it would end Win
        // as well.
        stopAllSequences();
        _canShoot = false;
        _isWon = true;
        startSequence(Win(), "Win");
    }

    // Where the tap lands does not matter, as the web flies to the crosshair. Hands alternate:
    // from index 0, taps go left, right, left, right, with "0" and "1" as the matching animation
    // triggers.
    if (silk::input::pointerPressed() && _canShoot) {
        if (_shootHandIndex == 0) {
            trigger("0");
            startSequence(ShootWeb(_characterLeftHand), "ShootWeb");
            _shootHandIndex = 1;
        } else {
            trigger("1");
            startSequence(ShootWeb(_characterRightHand), "ShootWeb");
            _shootHandIndex = 0;
        }
        // Shown until the first tap only; the later webs still fly to where it is.
        show(_crosshair, false);
    }

    const silk::GameObject* tip = _tipScreen.get();
    // The visible tip screen doubles as the sign that the clock runs; hiding it, as Win and
    // ShootToCharacter do, stops the count.
    if (tip && tip->activeSelf() && !_isWon) {
        _timer -= silk::Time::deltaTime();
        if (silk::ui::Image* bar = _timerImage.get()) {
            const float full = timeToKill();
            bar->setFillAmount(full > 0 ? _timer / full : 0.0f);
            // Both tests run, so red replaces yellow. With 7 s on the clock the bar turns yellow
            // below 3.5 s and red below 1.75 s.
            if (bar->fillAmount() < 0.5f) bar->setColor(silk::Color::yellow());
            if (bar->fillAmount() < 0.25f) bar->setColor(silk::Color::red());
        }
        if (_timer <= 0) {
            _canShoot = false;
            startSequence(ShootToCharacter(), "ShootToCharacter");
        }
    }
}

silk::Sequence WinCutSceneClimbing::ShootWeb(silk::Ref<silk::GameObject> hand) {
    // Closed for the 0.1 s before the web leaves the hand, so taps in that time are dropped.
    _canShoot = false;
    co_await silk::Seconds(0.1f);

    const silk::GameObject* from = hand.get();
    const silk::GameObject* aim = _crosshair.get();
    if (_webPrefab && from) {
        const silk::Vector3 start = from->transform().position();
        if (silk::GameObject* web = world().instantiate(*_webPrefab.prototype, start, silk::Quaternion::identity())) {
            silk::Rigidbody* body = web->getComponent<silk::Rigidbody>();
            // Normalising makes the speed the same at any distance: an offset of (3, 0, 4) gives
            // the direction (0.6, 0, 0.8), times kWebSpeed.
            if (body && aim) body->setVelocity((aim->transform().position() - start).normalized() * kWebSpeed);
        }
    }
    _canShoot = true;
    co_await silk::Seconds(0.3f);
    // A web counts by time, about 0.4 s after its tap, and not by a contact. Taps are open again
    // by then, so several webs can be waiting to be counted.
    ++_totalShots;
}

// The waits add up to 6 s before the win screen: the drones start turning at 0.5 s and sinking at
// 1 s, and the confetti and the completion report come at 2 s.
silk::Sequence WinCutSceneClimbing::Win() {
    show(_tipScreen, false);
    show(_crosshair, false);
    _canShoot = false;
    co_await silk::Seconds(0.5f);

    silk::Transform* group = _enemiesContainerMovement ? &_enemiesContainerMovement->transform() : nullptr;
    if (group) silk::tweens::rotate(*group, silk::Vector3{35, 360, 40}, 4.0f);
    co_await silk::Seconds(0.5f);

    // The target height is taken from this object and not from the drones: with this object at y
    // 50 they sink to y 40, wherever they started.
    if (group) silk::tweens::moveY(*group, transform().position().y - 10, 5.0f);
    co_await silk::Seconds(1.0f);

    show(_confetti, true);
    level_end::reportComplete();
    co_await silk::Seconds(2.0f);
    co_await silk::Seconds(2.0f);

    level_end::showWinScreen(*this, _winScreen.get());
}

silk::Sequence WinCutSceneClimbing::ShootToCharacter() {
    // Set before anything else, as it marks this loss as one on the roof and not on the wall.
    if (CharacterClimbing* hero = _characterClimbing.get()) hero->isDeadOnTheRoof = true;
    show(_crosshair, false);
    show(_tipScreen, false);
    if (EnemyClimbing* drone = _currentEnemy.get()) drone->ShootToPlayer();
    // Waits as long as the rockets fly, so that the hero falls when they arrive and not when they
    // are fired.
    co_await silk::Seconds(_config ? _config->rocketsFlyingTime : 0.0f);

    setAimWeight(0);
    trigger("die");
    level_end::reportFail();
    co_await silk::Seconds(0.5f);

    show(_loseScreen, true);
}

void WinCutSceneClimbing::ReviveCharacter() {
    show(_crosshair, true);
    _canShoot = true;
    show(_tipScreen, true);
    // The clock ran out in the loss, so it has to be refilled in the same call that shows the tip
    // screen, or the next onFrame would start the loss again.
    _timer = timeToKill();
    // onFrame sets yellow and red but not green, so the full bar's colour has to be restored here.
    if (silk::ui::Image* bar = _timerImage.get()) bar->setColor(silk::Color::green());
    trigger("revive");
    setAimWeight(kAimLayerWeight);
}
