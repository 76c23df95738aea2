/*
 * Samples the rotation once at the start, replacing whatever the scene gave the field, and writes
 * it back each late frame.
 */
#include "game/lobby/start_rotation_setter.h"

SILK_COMPONENT(StartRotationSetter);

void StartRotationSetter::describe(silk::Describe<StartRotationSetter>& d) {
    d.field("_startRotation", &StartRotationSetter::_startRotation);
}

void StartRotationSetter::onStart() { _startRotation = transform().rotation(); }

void StartRotationSetter::onLateFrame() { transform().setRotation(_startRotation); }
