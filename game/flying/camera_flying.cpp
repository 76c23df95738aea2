/*
 * Trails the hero by easing towards his position plus a fixed offset, and derives the field of
 * view from his speed along z. The references found at creation feed the start step, which records
 * the offset, the base field of view and the speed limit that each frame then works from.
 */
#include "game/flying/camera_flying.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/camera_component.h"
#include "game/flying/config_flying.h"

SILK_COMPONENT(CameraFlying);

void CameraFlying::describe(silk::Describe<CameraFlying>& d) {
    d.field("_characterRigidbody", &CameraFlying::_characterRigidbody);
    d.field("_cameraStartFov", &CameraFlying::_cameraStartFov);
    d.field("_characterMaxForwardSpeed", &CameraFlying::_characterMaxForwardSpeed);
    d.field("_camera", &CameraFlying::_camera);
    d.field("_config", &CameraFlying::_config);
    d.field("_offset", &CameraFlying::_offset);
}

void CameraFlying::onCreate() {
    _camera = getComponent<silk::CameraComponent>();
    _config = world().findObjectOfType<ConfigFlying>();
    const std::string who = gameObject().path() + ": CameraFlying";
    if (!_camera) silk::log::error(who, " has no Camera on its object");
    if (!_config) silk::log::error(who, " finds no ConfigFlying; the camera stays where it is");
    if (!_characterRigidbody) silk::log::error(who, "._characterRigidbody is not set; the camera stays where it is");
}

void CameraFlying::onStart() {
    if (const silk::CameraComponent* camera = _camera.get()) _cameraStartFov = camera->fieldOfView;
    if (const ConfigFlying* config = _config.get()) _characterMaxForwardSpeed = config->maxForwardSpeed;
    // Measured once in world axes, so the hero's own rotation never swings the camera around him.
    if (const silk::Rigidbody* hero = _characterRigidbody.get())
        _offset = transform().position() - hero->transform().position();
}

void CameraFlying::onFrame() {
    const ConfigFlying* config = _config.get();
    const silk::Rigidbody* hero = _characterRigidbody.get();
    if (!config || !hero) return;
    const float dt = silk::Time::deltaTime();
    const float t = silk::clamp01(dt * config->cameraPositionLerpSpeed);
    transform().setPosition(silk::Vector3::lerp(transform().position(), hero->transform().position() + _offset, t));

    silk::CameraComponent* camera = _camera.get();
    // A zero limit would divide by zero below, so the field of view is then left alone.
    if (!camera || _characterMaxForwardSpeed == 0) return;
    const float f = camera->fieldOfView;
    // With a base of 60 and a limit of 20, speed 10 aims at 30, speed 20 at 60 and speed 25 at 75;
    // standing still aims at 0, where minFov takes over.
    const float target = hero->velocity().z / _characterMaxForwardSpeed * _cameraStartFov;
    const float t2 = silk::clamp01(dt * config->fovChangeSpeed);
    camera->fieldOfView = silk::clamp(f + (target - f) * t2, config->minFov, config->maxFov);
}
