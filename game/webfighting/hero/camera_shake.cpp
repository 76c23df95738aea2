/*
 * Fires an animator trigger to shake the camera, and logs an error instead when no animator is
 * assigned, so a scene wired without one keeps running.
 */
#include "game/webfighting/hero/camera_shake.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"

SILK_COMPONENT(CameraShake);

void CameraShake::describe(silk::Describe<CameraShake>& d) {
    d.field("CamerShakeAnimator", &CameraShake::CamerShakeAnimator);
    d.op("ShakeCamera", &CameraShake::ShakeCamera);
}

void CameraShake::ShakeCamera() {
    if (silk::Animator* animator = CamerShakeAnimator.get()) animator->setTrigger("CameraShakeTrigger");
    else silk::log::error(gameObject().path(), ": CameraShake.CamerShakeAnimator is not set; no shake");
}
