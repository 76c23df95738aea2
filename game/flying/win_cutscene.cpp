/*
 * Plays the ending of the chase as one timed sequence: the hero flies into the villain in slow
 * motion, the villain is knocked away, both drop, then confetti and the win screen follow. kick
 * takes control from both characters' own code and from physics so that tweens can place them, and
 * letBothFall gives the hero back to both. References are tested where they are used, so a missing
 * one skips its own part and the later steps still run.
 */
#include "game/flying/win_cutscene.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/flying/character_flying.h"
#include "game/flying/villain_flying_hoverboard.h"
#include "game/screens/level_end.h"

SILK_COMPONENT(WinCutscene);

namespace {

void show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

void setTimeScale(float scale) {
    silk::Time::setTimeScale(scale);
    // The physics step shrinks with the time scale: at 0.5 it is half of kFixedStep, and a scale
    // of 1 brings the full step back.
    silk::Time::setFixedDeltaTime(scale * WinCutscene::kFixedStep);
}

}  // namespace

void WinCutscene::describe(silk::Describe<WinCutscene>& d) {
    d.field("_character", &WinCutscene::_character);
    d.field("_characterAnimator", &WinCutscene::_characterAnimator);
    d.field("_characterView", &WinCutscene::_characterView);
    d.field("_characterRigidbody", &WinCutscene::_characterRigidbody);
    d.field("_raycastLayerMask", &WinCutscene::_raycastLayerMask);
    d.field("_playScreen", &WinCutscene::_playScreen);
    d.field("_confetti", &WinCutscene::_confetti);
    d.field("_winScreen", &WinCutscene::_winScreen);
    d.field("_villain", &WinCutscene::_villain);
    d.field("_villainAnimator", &WinCutscene::_villainAnimator);
    d.op("Win", &WinCutscene::Win);
}

void WinCutscene::onCreate() {
    const std::string who = gameObject().path() + ": WinCutscene";
    _villain = world().findObjectOfType<VillainFlyingHoverboard>();
    if (VillainFlyingHoverboard* villain = _villain.get()) _villainAnimator = villain->gameObject().getComponentInChildren<silk::Animator>(true);
    else silk::log::error(who, " finds no villain; the kick will have nobody to hit");
    if (!_character) silk::log::error(who, "._character is not set");
    if (!_winScreen) silk::log::error(who, "._winScreen is not set; a win shows nothing");
}

void WinCutscene::onStart() { level_end::reportStart(); }

void WinCutscene::Win() { startSequence(winSequence(), "Win"); }

// The order matters: the slow motion begun in kick lasts through the first two waits, until
// letBothFall ends it. Completion is reported before the last waits, so it does not depend on the
// win screen being reached.
silk::Sequence WinCutscene::winSequence() {
    kick();
    co_await silk::Seconds(kBeforeKnock);
    knockVillain();
    co_await silk::Seconds(kAfterKnock);
    letBothFall();
    co_await silk::Seconds(kFallWait);
    show(_confetti, true);
    level_end::reportComplete();
    co_await silk::Seconds(kConfettiWait);
    co_await silk::Seconds(kLastWait);
    level_end::showWinScreen(*this, _winScreen.get());
}

void WinCutscene::kick() {
    show(_playScreen, false);
    // An enabled villain writes his own position each frame once he is moving, which would fight
    // the tween in knockVillain. The hero's component is switched off before his tween as well.
    if (VillainFlyingHoverboard* villain = _villain.get()) villain->setEnabled(false);
    if (CharacterFlying* hero = _character.get()) hero->setEnabled(false);
    // A kinematic body is not moved by gravity or forces, so the tween alone carries the hero to
    // the villain.
    if (silk::Rigidbody* body = _characterRigidbody.get()) body->setKinematic(true);

    if (silk::Animator* animator = _characterAnimator.get()) animator->setTrigger("kick");
    if (silk::GameObject* view = _characterView.get())
        silk::tweens::rotate(view->transform(), silk::Vector3{0, kKickTurnYaw, 0}, kKickTurnSeconds);
    setTimeScale(kSlowTimeScale);
    if (CharacterFlying* hero = _character.get(); hero && _villain)
        silk::tweens::move(hero->transform(), _villain->transform().position(), kReachVillainSeconds);
}

void WinCutscene::knockVillain() {
    VillainFlyingHoverboard* villain = _villain.get();
    if (!villain) return;
    // Virtual: a villain on a hoverboard loses his board here, while the web villain's version
    // does nothing.
    villain->DropHoverboard();
    if (silk::Animator* animator = _villainAnimator.get()) animator->setTrigger("die");
    // Measured from the cutscene's own object, not from the villain, so he ends at the same Z
    // wherever he was hit.
    silk::tweens::moveZ(villain->transform(), transform().position().z + kKnockDistance, kKnockSeconds);
    if (silk::ParticleSystem* fx = villain->gameObject().getComponentInChildren<silk::ParticleSystem>(true)) fx->play();
}

void WinCutscene::letBothFall() {
    if (silk::GameObject* view = _characterView.get())
        silk::tweens::rotate(view->transform(), silk::Vector3{0, 0, 0}, kTurnBackSeconds);
    // Back to full speed before the falls begin.
    setTimeScale(1);

    if (VillainFlyingHoverboard* villain = _villain.get()) {
        const silk::Vector3 from = villain->transform().position();
        silk::RayHit hit;
        if (silk::Physics::raycast(from, silk::Vector3::down(), kGroundRayLength, _raycastLayerMask, hit)) {
            // The time grows with the height, so the average speed is about the same for any fall:
            // twice the distance takes twice as long. If the ray finds no ground within its
            // length, he stays at the height he has.
            silk::tweens::moveY(villain->transform(), hit.point.y - kBelowGround, hit.distance * kFallSecondsPerUnit);
            if (silk::Animator* animator = _villainAnimator.get()) animator->transform().setLocalRotation(silk::Quaternion::identity());
        }
    }

    if (CharacterFlying* hero = _character.get()) {
        hero->setEnabled(true);
        hero->StopFlying(CharacterStates::Falling);
    }
    // Physics takes the body back last, when the hero is enabled again and has been told to stop
    // flying and fall.
    if (silk::Rigidbody* body = _characterRigidbody.get()) body->setKinematic(false);
}
