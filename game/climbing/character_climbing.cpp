/*
 * Turns the joystick into climbing in every physics step and keeps track of which hero model is
 * being animated. onCreate looks up the two configs that gate movement and set its speed;
 * onFixedStep then rolls the hero, sets the body's velocity and feeds the animator. The Enable
 * operations all go through use, which changes the animator that onFixedStep drives and passes it
 * to the roof fight with that model's hands.
 */
#include "game/climbing/character_climbing.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/ui/joystick.h"
#include "game/climbing/config_climbing.h"
#include "game/climbing/win_cut_scene_climbing.h"
#include "game/core/global_config.h"

SILK_COMPONENT(CharacterClimbing);

void CharacterClimbing::describe(silk::Describe<CharacterClimbing>& d) {
    d.base<HeroModelSwitch>();
    d.field("_rigidbody", &CharacterClimbing::_rigidbody);
    d.field("_joystick", &CharacterClimbing::_joystick);
    d.field("_animator", &CharacterClimbing::_animator);
    d.field("_spiderManAnimator", &CharacterClimbing::_spiderManAnimator);
    d.field("_spiderManLeftHand", &CharacterClimbing::_spiderManLeftHand);
    d.field("_spiderManRightHand", &CharacterClimbing::_spiderManRightHand);
    d.field("_spiderPigAnimator", &CharacterClimbing::_spiderPigAnimator);
    d.field("_spiderPigLeftHand", &CharacterClimbing::_spiderPigLeftHand);
    d.field("_spiderPigRightHand", &CharacterClimbing::_spiderPigRightHand);
    d.field("_huggyWuggyAnimator", &CharacterClimbing::_huggyWuggyAnimator);
    d.field("_huggyWuggyLeftHand", &CharacterClimbing::_huggyWuggyLeftHand);
    d.field("_huggyWuggyRightHand", &CharacterClimbing::_huggyWuggyRightHand);
    d.field("isDeadOnTheRoof", &CharacterClimbing::isDeadOnTheRoof);
    d.field("_config", &CharacterClimbing::_config);
    d.field("_global", &CharacterClimbing::_global);
}

void CharacterClimbing::onCreate() {
    const std::string who = gameObject().path() + ": CharacterClimbing";
    // The lookup result replaces any value these two fields had, even when nothing is found. A
    // missing piece is only logged, since onFixedStep checks each reference before using it.
    _config = world().findObjectOfType<ConfigClimbing>(true);
    _global = world().findObjectOfType<GlobalConfig>(true);
    if (!_config) silk::log::error(who, " finds no ConfigClimbing; the hero will not move");
    if (!_global) silk::log::error(who, " finds no GlobalConfig; the hero will not move");
    if (!_rigidbody) silk::log::error(who, "._rigidbody is not set; the hero will not move");
    if (!_joystick) silk::log::error(who, "._joystick is not set; the hero will not move");
}

void CharacterClimbing::onFixedStep() {
    silk::Vector3 d{};
    if (const silk::ui::Joystick* stick = _joystick.get()) d = {stick->horizontal(), stick->vertical(), 0};
    const float length = d.length();

    const GlobalConfig* global = _global.get();
    const ConfigClimbing* config = _config.get();
    if (global && global->isGameStart && config) {
        // The dead zone also keeps normalized() away from a zero vector, which has no direction to
        // look in.
        if (length > kTurnDeadZone) {
            // Head towards the way he climbs, belly to the wall: only the roll about the wall's normal counts.
            silk::Quaternion look = silk::Quaternion::lookRotation(d.normalized(), silk::Vector3{0, 0, -1});
            look.x = 0;
            look.y = 0;
            silk::Transform& t = transform();
            // With a physics step of 0.02 s the factor is 0.02 * 20 = 0.4, so he closes about 40%
            // of the remaining turn per step and slows as he nears it.
            t.setRotation(silk::Quaternion::lerp(t.rotation(), look, silk::Time::fixedDeltaTime() * kTurnRate));
        }
        // The deflection is not normalised: half a push gives half of characterSpeed, and a stick
        // at rest writes zero. Whatever velocity the body had is overwritten, gravity's share
        // included.
        if (silk::Rigidbody* body = _rigidbody.get()) body->setVelocity(d * config->characterSpeed);
    }
    if (silk::Animator* animator = _animator.get()) animator->setNumber("speed", length);
}

void CharacterClimbing::use(const silk::Ref<silk::Animator>& animator, const silk::Ref<silk::GameObject>& leftHand,
                            const silk::Ref<silk::GameObject>& rightHand) {
    _animator = animator;
    // The switch may come while the scene is still being created: the roof fight may not be active yet.
    if (WinCutSceneClimbing* roof = world().findObjectOfType<WinCutSceneClimbing>(true)) {
        // The roof fight holds its own references, so a switch has to hand over all three
        // together, or it would keep using the previous model's.
        roof->_characterAnimator = animator;
        roof->_characterLeftHand = leftHand;
        roof->_characterRightHand = rightHand;
    }
}

void CharacterClimbing::EnableSpiderMan() { use(_spiderManAnimator, _spiderManLeftHand, _spiderManRightHand); }
void CharacterClimbing::EnableSpiderPig() { use(_spiderPigAnimator, _spiderPigLeftHand, _spiderPigRightHand); }
void CharacterClimbing::EnableHuggyWuggy() { use(_huggyWuggyAnimator, _huggyWuggyLeftHand, _huggyWuggyRightHand); }
