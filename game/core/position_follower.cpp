/*
 * Keeps an object at the offset from its target that it had at start: onStart measures the gap
 * once, and onFrame eases towards target plus gap.
 */
#include "game/core/position_follower.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

SILK_COMPONENT(PositionFollower);

void PositionFollower::describe(silk::Describe<PositionFollower>& d) {
    d.field("_character", &PositionFollower::_character);
    d.field("_lerpSpeed", &PositionFollower::_lerpSpeed);
    d.field("_offset", &PositionFollower::_offset);
}

void PositionFollower::onStart() {
    silk::GameObject* character = _character.get();
    if (!character) {
        silk::log::error(gameObject().path(), ": PositionFollower has nothing to follow (_character is not set)");
        return;
    }
    // Overwrites any value _offset held before.
    _offset = transform().position() - character->transform().position();
    ready_ = true;
}

void PositionFollower::onFrame() {
    silk::GameObject* character = _character.get();
    if (!ready_ || !character) return;  // a followed object that is gone leaves this one where it is
    // With _lerpSpeed 5, a 0.02 s frame gives t = 0.1; a 0.5 s frame gives 2.5, clamped to 1 so it
    // cannot overshoot.
    const float t = silk::clamp01(silk::Time::deltaTime() * _lerpSpeed);
    const silk::Vector3 goal = character->transform().position() + _offset;
    transform().setPosition(silk::Vector3::lerp(transform().position(), goal, t));
}
