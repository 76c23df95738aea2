/*
 * Turns the object each frame by vector times speed times frame time, so the rate does not depend
 * on the frame rate.
 */
#include "game/climbing/rotator.h"

#include "engine/core/time.h"

SILK_COMPONENT(Rotator);

void Rotator::describe(silk::Describe<Rotator>& d) {
    d.field("_rotationVector", &Rotator::_rotationVector);
    d.field("_rotationSpeed", &Rotator::_rotationSpeed);
}

void Rotator::onFrame() { transform().rotate(_rotationVector * (_rotationSpeed * silk::Time::deltaTime())); }
