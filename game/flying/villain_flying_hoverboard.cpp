/*
 * Moves the chased villain through three phases: waiting, dashing and following. The first touch
 * sets _isStarted and starts the dash; the dash's last steps set _move, and from then on onFrame
 * eases height and Z towards a point ahead of the hero. The finish trigger clears _moveForward,
 * which holds Z still while the height goes on following, only faster. The dash's tween and the
 * follow both write the position, so _move has to stay false until the dash is over.
 */
#include "game/flying/villain_flying_hoverboard.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/components/box_collider.h"
#include "engine/tween/tweens.h"
#include "game/core/global_config.h"
#include "game/flying/config_flying.h"

SILK_COMPONENT(VillainFlyingHoverboard);

void VillainFlyingHoverboard::describe(silk::Describe<VillainFlyingHoverboard>& d) {
    d.field("_character", &VillainFlyingHoverboard::_character);
    d.field("_hoverboard", &VillainFlyingHoverboard::_hoverboard);
    d.field("_offset", &VillainFlyingHoverboard::_offset);
    d.field("_speed", &VillainFlyingHoverboard::_speed);
    d.field("_config", &VillainFlyingHoverboard::_config);
    d.field("_isStarted", &VillainFlyingHoverboard::_isStarted);
    d.field("_move", &VillainFlyingHoverboard::_move);
    d.field("_moveForward", &VillainFlyingHoverboard::_moveForward);
    d.field("_ySpeedMutliplier", &VillainFlyingHoverboard::_ySpeedMutliplier);
    d.field("_global", &VillainFlyingHoverboard::_global);
    d.op("DropHoverboard", &VillainFlyingHoverboard::DropHoverboard);
}

void VillainFlyingHoverboard::onStart() {
    _config = world().findObjectOfType<ConfigFlying>();
    _global = world().findObjectOfType<GlobalConfig>();
    // Play goes on without either reference: followHeight then returns the height it was given,
    // and without a config _speed keeps the value it had.
    if (!_config) silk::log::error(gameObject().path(), ": the villain finds no ConfigFlying; it will not follow the hero");
    if (!_character) silk::log::error(gameObject().path(), ": the villain's _character is not set; it will not follow the hero");
    startSequence(redrawSpeed(), "Speed");
}

silk::Sequence VillainFlyingHoverboard::redrawSpeed() {
    while (isActiveAndEnabled()) {
        if (const ConfigFlying* config = _config.get())
            _speed = silk::Random::shared().range(config->villainMinPositionLerpSpeedZ, config->villainMaxPositionLerpSpeedZ);
        co_await silk::Seconds(kSpeedRedrawSeconds);
    }
}

// Can be true only until the caller sets _isStarted. A press before isGameStart does not count,
// nor does one in a scene with no GlobalConfig.
bool VillainFlyingHoverboard::firstTouch() const {
    const GlobalConfig* global = _global.get();
    return !_isStarted && silk::input::pointerPressed() && global && global->isGameStart;
}

silk::BoxCollider* VillainFlyingHoverboard::box() const { return getComponent<silk::BoxCollider>(); }

void VillainFlyingHoverboard::onFrame() {
    if (firstTouch()) {
        _isStarted = true;
        startSequence(dash(), "Dash");
    }
    if (!_move) return;
    const silk::Vector3 p = transform().position();
    const float z = _moveForward ? followForward(p.z) : p.z;
    transform().setPosition({p.x, followHeight(p.y), z});
}

float VillainFlyingHoverboard::followHeight(float y) const {
    const silk::GameObject* hero = _character.get();
    const ConfigFlying* config = _config.get();
    if (!hero || !config) return y;
    // The share of the gap closed this frame, clamped so that a long frame cannot overshoot. At
    // rate 3 a 0.02 s frame closes 0.06 of it; after the finish, with the multiplier at 10, 0.6.
    const float t = silk::clamp01(silk::Time::deltaTime() * config->villainPositionLerpSpeedY * _ySpeedMutliplier);
    return silk::lerp(y, hero->transform().position().y + _offset.y + kAboveHero, t);
}

float VillainFlyingHoverboard::followForward(float z) const {
    const silk::GameObject* hero = _character.get();
    if (!hero) return z;
    const float t = silk::clamp01(silk::Time::deltaTime() * _speed);
    // Closing only a share of the gap is what lets a fast hero gain on him: at rate 3, a hero
    // flying at a steady 20 units per second keeps the villain about 20 / 3 = 6.7 units short of
    // the target point.
    return silk::lerp(z, hero->transform().position().z + _offset.z + kAheadOfHero, t);
}

silk::Sequence VillainFlyingHoverboard::dash() {
    silk::tweens::rotate(transform(), silk::Vector3{0, 0, 0}, kTurnSeconds);
    co_await silk::Seconds(kTurnSeconds);
    // The end point is absolute, so it is worked out here, after the turn, from where he is now.
    silk::tweens::moveZ(transform(), transform().position().z + kDashDistance, kDashSeconds);
    co_await silk::Seconds(kDashSeconds);
    _move = true;
    if (silk::BoxCollider* collider = box()) collider->setEnabled(true);
}

void VillainFlyingHoverboard::onTriggerEnter(silk::Collider& other) {
    if (!other.gameObject().compareTag("Finish")) return;
    silk::tweens::rotate(transform(), silk::Vector3{0, kFinishYaw, 0}, kTurnSeconds);
    _moveForward = false;
    _ySpeedMutliplier = kFinishHeightRate;
    reachForHero();
}

void VillainFlyingHoverboard::reachForHero() {
    // Centre 7 and depth 15 make the box span local Z from -0.5 to 14.5. With the yaw of 180 that
    // local forward points back down the street, towards the hero.
    if (silk::BoxCollider* collider = box()) {
        collider->setCenter(kFinishTriggerCenter);
        collider->setSize(kFinishTriggerSize);
    }
}

void VillainFlyingHoverboard::DropHoverboard() {
    silk::GameObject* board = _hoverboard.get();
    if (!board) return;
    // Detached first, so that the board slides by itself and does not move with the villain.
    board->transform().setParent(nullptr, true);
    silk::tweens::moveZ(board->transform(), board->transform().position().z - kBoardSlide, kBoardSlideSeconds);
}
