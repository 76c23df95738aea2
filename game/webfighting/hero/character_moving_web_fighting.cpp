/*
 * Carries the hero from a cleared point to the next one and ends the level after the last.
 * MoveToNextPoint takes shooting away, then either starts the travel sequence or reports the win.
 * travel() waits for the tap, shoots one web, swings the hero over and then advances
 * currentGamePoint, which the next point's polling watches. The shooting component is shared
 * throughout: it lends its web controller for the swing and stays disabled until he has landed.
 * The configured animation speeds stretch the turn and the web, not the swing itself.
 */
#include "game/webfighting/hero/character_moving_web_fighting.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/core/global_config.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/flow/game_point.h"
#include "game/webfighting/flow/jump_crosshair.h"
#include "game/webfighting/flow/scene_references.h"
#include "game/webfighting/flow/start_character_position.h"
#include "game/screens/start_screen.h"
#include "game/webfighting/interface/web_fighting_progress_slider.h"
#include "game/webfighting/webs/web_shooter.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"

SILK_COMPONENT(CharacterMovingWebFighting);

void CharacterMovingWebFighting::describe(silk::Describe<CharacterMovingWebFighting>& d) {
    d.field("_characterShooting", &CharacterMovingWebFighting::_characterShooting);
    d.field("_animator", &CharacterMovingWebFighting::_animator);
    d.field("_jumpAnimations", &CharacterMovingWebFighting::_jumpAnimations);
    d.field("_jumpAnimationsSpeed", &CharacterMovingWebFighting::_jumpAnimationsSpeed);
    d.field("_defaultJumpClip", &CharacterMovingWebFighting::_defaultJumpClip);
    d.field("currentGamePoint", &CharacterMovingWebFighting::currentGamePoint);
    d.field("currentGamePointNumber", &CharacterMovingWebFighting::currentGamePointNumber);
    d.field("_sceneReferences", &CharacterMovingWebFighting::_sceneReferences);
    d.field("_config", &CharacterMovingWebFighting::_config);
    d.field("_enemiesTipsManager", &CharacterMovingWebFighting::_enemiesTipsManager);
    d.field("_startScreen", &CharacterMovingWebFighting::_startScreen);
    d.field("_progressSlider", &CharacterMovingWebFighting::_progressSlider);
    d.field("_global", &CharacterMovingWebFighting::_global);
    d.op("MoveToNextPoint", &CharacterMovingWebFighting::MoveToNextPoint);
}

void CharacterMovingWebFighting::onCreate() {
    const std::string who = gameObject().path() + ": CharacterMovingWebFighting";
    _sceneReferences = world().findObjectOfType<SceneReferences>();
    _config = world().findObjectOfType<ConfigWebFighting>();
    _enemiesTipsManager = world().findObjectOfType<EnemiesTipsManager>();
    _startScreen = world().findObjectOfType<StartScreen>();
    _global = world().findObjectOfType<GlobalConfig>();
    if (!_sceneReferences) silk::log::error(who, " finds no SceneReferences; the hero has no points to visit");
    if (!_global) silk::log::error(who, " finds no GlobalConfig; no tap will start a jump");
    if (!_characterShooting) silk::log::error(who, "._characterShooting is not set");
    // The two lists are parallel: chooseJumpAnimation picks one index and reads both the clip and
    // its speed with it.
    if (_jumpAnimations.empty() || _jumpAnimations.size() != _jumpAnimationsSpeed.size())
        silk::log::error(who, ": _jumpAnimations (", _jumpAnimations.size(), ") and _jumpAnimationsSpeed (",
                         _jumpAnimationsSpeed.size(), ") need the same number of entries, at least one");
}

void CharacterMovingWebFighting::onStart() {
    // The number and the point must change together, here and in travel(): the next stop is
    // computed from the number, while the points compare themselves with currentGamePoint.
    currentGamePointNumber = 0;
    if (SceneReferences* refs = _sceneReferences.get()) currentGamePoint = refs->point(0);
}

bool CharacterMovingWebFighting::startScreenUp() const {
    const StartScreen* screen = _startScreen.get();
    return screen && screen->isActiveAndEnabled();
}

bool CharacterMovingWebFighting::tapped() const {
    const GlobalConfig* global = _global.get();
    return silk::input::pointerPressed() && !silk::input::pointerOverUi() && global && global->isGameStart;
}

void CharacterMovingWebFighting::addProgress() {
    // onCreate does not fetch the slider, so it is looked up on first use; if none is found, the
    // next call searches again.
    if (!_progressSlider) _progressSlider = world().findObjectOfType<WebFightingProgressSlider>();
    if (WebFightingProgressSlider* bar = _progressSlider.get()) bar->AddProgress();
}

void CharacterMovingWebFighting::MoveToNextPoint() {
    CharacterShootingWebFighting* shooting = _characterShooting.get();
    if (shooting) {
        shooting->canShoot = false;
        // A web half shot (its second end not yet out) would otherwise stay in the hand.
        if (shooting->shotCount == 1) shooting->ResetWebShooter();
        // Cleared before idle is set, so a shot or pull trigger still queued does not play over
        // it.
        shooting->ResetAllAnimatorTriggers();
        if (silk::Animator* a = _animator.get()) a->setTrigger("idle");
        shooting->SetWebShooter();
        // With the component disabled, taps are left to travel(), which enables it again after the
        // landing.
        shooting->setEnabled(false);
    }
    const SceneReferences* refs = _sceneReferences.get();
    const int next = currentGamePointNumber + 1;
    // With 3 points the numbers run from 0 to 2: from point 1 next is 2 and he travels, from point
    // 2 next is 3 and the win follows.
    if (refs && next < refs->pointCount()) {
        GamePoint* point = refs->point(next);
        StartCharacterPosition* landing = point ? point->startCharacterPosition.get() : nullptr;
        if (!landing) {
            silk::log::error(gameObject().path(), ": point ", next, " has no StartCharacterPosition; the hero cannot go on");
            return;
        }
        startSequence(travel(landing->transform().position()), "Travel");
        return;
    }
    // travel() adds progress once per jump; this call adds the step for the last point, which no
    // jump follows. Three points thus give two jumps and three steps.
    addProgress();
    if (auto* manager = world().findObjectOfType<WinLoseManagerWebFighting>()) manager->Win();
    else silk::log::error(gameObject().path(), ": no WinLoseManagerWebFighting to declare the win");
}

void CharacterMovingWebFighting::chooseJumpAnimation() {
    silk::Animator* a = _animator.get();
    if (!a || _jumpAnimations.empty()) return;
    _animatorOverrideController = a->newOverrideController();
    const int i = world().random().range(0, static_cast<int>(_jumpAnimations.size()));
    // The picked clip replaces the default one under the default's name, so the animator's own
    // states need not know which clip was chosen.
    if (_animatorOverrideController && _defaultJumpClip && _jumpAnimations[i])
        _animatorOverrideController->set(_defaultJumpClip->name, _jumpAnimations[i].shared());
    // The speed list may be shorter than the clip list; jumpSpeed is then left as it was.
    if (i < static_cast<int>(_jumpAnimationsSpeed.size())) a->setNumber("jumpSpeed", _jumpAnimationsSpeed[i]);
}

silk::Sequence CharacterMovingWebFighting::travel(silk::Vector3 endPoint) {
    // T stretches the turn and the throw, P the pull on the web. At webShootSpeed 2, T is 0.5 s:
    // the turn takes 0.35 s and the web leaves after 0.4 s.
    const float T = ConfigWebFighting::seconds(1.0f, _config ? _config->webShootSpeed : 1.0f);
    const float P = ConfigWebFighting::seconds(1.0f, _config ? _config->pullPropSpeed : 1.0f);
    chooseJumpAnimation();
    if (currentGamePointNumber != 0) co_await silk::Seconds(kPauseBeforeCrosshair);

    if (CharacterShootingWebFighting* shooting = _characterShooting.get()) shooting->isJumping = true;
    if (EnemiesTipsManager* tips = _enemiesTipsManager.get(); tips && !startScreenUp()) tips->ActivateFlyTip();
    GamePoint* next = _sceneReferences ? _sceneReferences->point(currentGamePointNumber + 1) : nullptr;
    // Kept as a reference across the waits below, so a crosshair removed in the meantime reads as
    // null and the landing is aimed at instead.
    silk::Ref<silk::GameObject> crosshair;
    if (next && next->jumpCrosshair) crosshair = &next->jumpCrosshair->gameObject();
    if (silk::GameObject* c = crosshair.get()) c->setActive(true);
    else silk::log::error(gameObject().path(), ": point ", currentGamePointNumber + 1, " has no JumpCrosshair; the web aims at the landing");

    while (!tapped()) co_await silk::NextFrame();

    if (CharacterShootingWebFighting* shooting = _characterShooting.get()) shooting->SetWebShooter();
    const silk::Vector3 aim = crosshair ? crosshair->transform().position() : endPoint;
    silk::Quaternion facing = silk::Quaternion::lookRotation(aim - transform().position(), silk::Vector3::up());
    // Without x and z only the turn about the vertical axis is left, so he does not lean towards a
    // crosshair above or below him.
    facing.x = 0;
    facing.z = 0;
    silk::tweens::rotate(transform(), facing, 0.7f * T);
    if (silk::Animator* a = _animator.get()) {
        a->setTrigger("fly");
        a->setFlag("flying", true);
    }
    // Only hidden: its position is still read for the shot below.
    if (silk::GameObject* c = crosshair.get()) c->setActive(false);
    // Longer than the 0.7 T turn, so he already faces the target when the web leaves.
    co_await silk::Seconds(0.8f * T);

    if (CharacterShootingWebFighting* shooting = _characterShooting.get())
        if (WebShooter* shooter = shooting->webShooter.get())
            shooter->Shoot(crosshair ? crosshair->transform().position() : endPoint, 1, shooting->currentWebElement);
    co_await silk::Seconds(0.8f * P);

    addProgress();
    // The web is removed as the swing begins; SetWebShooter at the end makes the next one.
    if (CharacterShootingWebFighting* shooting = _characterShooting.get())
        if (silk::GameObject* controller = shooting->webControll.get()) world().destroy(controller);
    silk::Transform& hero = transform();
    const float y = hero.position().y;
    silk::tweens::moveX(hero, endPoint.x, kArcSeconds);
    silk::tweens::moveZ(hero, endPoint.z, kArcSeconds);
    // The top of the arc is above both ends: going from height 5 down to 1 it is 5 + 2 = 7, going
    // from 1 up to 5 it is 5 + 3 = 8.
    silk::tweens::moveY(hero, y > endPoint.y ? y + kRiseAboveHero : endPoint.y + kRiseAboveLanding, kRiseSeconds);
    co_await silk::Seconds(kRiseSeconds);

    // The descent takes the remaining 0.5 s, so height and sideways movement end together, one
    // second after the start.
    silk::tweens::moveY(hero, endPoint.y, kArcSeconds - kRiseSeconds);
    // The flying flag is cleared 0.3 s into the 0.5 s descent, so the animator can leave the
    // flight 0.2 s before he touches down.
    co_await silk::Seconds(0.3f);

    if (CharacterShootingWebFighting* shooting = _characterShooting.get()) shooting->isJumping = false;
    if (silk::Animator* a = _animator.get()) a->setFlag("flying", false);
    co_await silk::Seconds(1.0f);

    // Advanced after the landing because the new point's poll() starts its enemies as soon as
    // currentGamePoint matches. There is no wait between this and the block below, so shooting is
    // restored before that poll can react.
    ++currentGamePointNumber;
    currentGamePoint = _sceneReferences ? _sceneReferences->point(currentGamePointNumber) : nullptr;
    if (CharacterShootingWebFighting* shooting = _characterShooting.get()) {
        shooting->setEnabled(true);
        shooting->canShoot = true;
        shooting->SetWebShooter();
    }
}
