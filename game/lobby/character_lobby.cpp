/*
 * Plays the lobby hero's one exit into a level. The Enable overrides point the two shared fields
 * at one model's animator and web shooter, and the jump drives whichever pair is set when it
 * begins. onStart has the loader prepare the level, and Tap later tells the same loader to finish
 * while the jump sequence runs beside it. The tweens are started and not waited for, so the
 * sequence itself only times the overlay.
 */
#include "game/lobby/character_lobby.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/core/levels_loader.h"
#include "game/core/save/save_data.h"
#include "game/lobby/web_shooter_lobby.h"

SILK_COMPONENT(CharacterLobby);

void CharacterLobby::describe(silk::Describe<CharacterLobby>& d) {
    d.base<HeroModelSwitch>();
    d.field("_animator", &CharacterLobby::_animator);
    d.field("_webShooterLobby", &CharacterLobby::_webShooterLobby);
    d.field("_shootPoint", &CharacterLobby::_shootPoint);
    d.field("_tapToStart", &CharacterLobby::_tapToStart);
    d.field("_loadScreen", &CharacterLobby::_loadScreen);
    d.field("_mask", &CharacterLobby::_mask);
    d.field("_spiderManAnimator", &CharacterLobby::_spiderManAnimator);
    d.field("_spiderManWebShooter", &CharacterLobby::_spiderManWebShooter);
    d.field("_spiderPigAnimator", &CharacterLobby::_spiderPigAnimator);
    d.field("_spiderPigWebShooter", &CharacterLobby::_spiderPigWebShooter);
    d.field("_huggyWuggyAnimator", &CharacterLobby::_huggyWuggyAnimator);
    d.field("_huggyWuggyWebShooter", &CharacterLobby::_huggyWuggyWebShooter);
    d.field("_levelsLoader", &CharacterLobby::_levelsLoader);
    d.field("_isTaped", &CharacterLobby::_isTaped);
    d.field("_tipsPoint", &CharacterLobby::_tipsPoint);
    d.op("Tap", &CharacterLobby::Tap);
}

void CharacterLobby::onStart() {
    if (LevelsLoader* loader = _levelsLoader.get()) loader->LoadNext();
    else silk::log::error(gameObject().path(), ": CharacterLobby._levelsLoader is not set; no level is prepared");
    if (SaveData::globalKeysForChestsCount > 0) {
        if (silk::GameObject* tips = _tipsPoint.get()) tips->setActive(true);
    }
}

// Works once: the flag is never cleared here, so further taps cannot start a second jump or ask
// the loader to finish twice.
void CharacterLobby::Tap() {
    if (_isTaped) return;
    _isTaped = true;
    startSequence(jump(), "Jump");
    if (silk::GameObject* prompt = _tapToStart.get()) prompt->setActive(false);
    // This 0.5 s delay is shorter than the 0.6 s jump() waits before its overlay, so nothing may
    // rely on the jump having run to its end.
    if (LevelsLoader* loader = _levelsLoader.get()) loader->LoadNextFinish(kLevelDelay);
    else silk::log::error(gameObject().path(), ": CharacterLobby.Tap: no _levelsLoader; the level will not be shown");
}

silk::Sequence CharacterLobby::jump() {
    if (silk::Animator* animator = _animator.get()) animator->setTrigger("jump");
    silk::Transform& hero = transform();
    silk::tweens::rotate(hero, silk::Vector3{0, kTurnYaw, 0}, kTurnSeconds);
    if (WebShooterLobby* shooter = _webShooterLobby.get()) {
        if (silk::GameObject* target = _shootPoint.get()) shooter->Shoot(target->transform().position());
        else silk::log::error(gameObject().path(), ": CharacterLobby._shootPoint is not set; no web is shot");
    }
    // Both tweens take their goal from this one reading, made before either moves the hero.
    const silk::Vector3 from = hero.position();
    silk::tweens::moveX(hero, from.x + kFlyDistance, kFlySeconds);
    silk::tweens::moveY(hero, from.y + kFlyDistance, kFlySeconds);

    co_await silk::Seconds(kOverlayAfter);

    float timer = 0;
    if (silk::GameObject* overlay = _loadScreen.get()) overlay->setActive(true);
    const silk::Vector2 full{kMaskSize, kMaskSize};
    for (;;) {
        const float dt = silk::Time::deltaTime();
        timer += dt;
        // Each step closes a share of the remaining gap, so growth slows down: from size 0 at 60
        // frames per second the share is 0.025, giving 125, then about 247. The clamp keeps a very
        // long frame from overshooting the full size.
        if (silk::ui::RectTransform* mask = _mask.get())
            mask->setSize(silk::Vector2::lerp(mask->size(), full, silk::clamp01(dt * kMaskRate)));
        if (timer > kOverlaySeconds) co_return;
        co_await silk::NextFrame();
    }
}

// jump() reads both references before its first wait, so a switch made after that does not alter a
// jump under way.
void CharacterLobby::use(const silk::Ref<silk::Animator>& animator, const silk::Ref<WebShooterLobby>& shooter) {
    _animator = animator;
    _webShooterLobby = shooter;
}

void CharacterLobby::EnableSpiderMan() { use(_spiderManAnimator, _spiderManWebShooter); }
void CharacterLobby::EnableSpiderPig() { use(_spiderPigAnimator, _spiderPigWebShooter); }
void CharacterLobby::EnableHuggyWuggy() { use(_huggyWuggyAnimator, _huggyWuggyWebShooter); }
