/*
 * Follows the hero by easing towards his position plus a fixed offset, which is measured once at
 * start.
 */
#include "game/climbing/camera_climbing.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/climbing/config_climbing.h"

SILK_COMPONENT(CameraClimbing);

void CameraClimbing::describe(silk::Describe<CameraClimbing>& d) {
    d.field("_character", &CameraClimbing::_character);
    d.field("_offset", &CameraClimbing::_offset);
    d.field("_config", &CameraClimbing::_config);
}

void CameraClimbing::onCreate() {
    _config = world().findObjectOfType<ConfigClimbing>(true);
    if (!_config) silk::log::error(gameObject().path(), ": CameraClimbing finds no ConfigClimbing; the camera stays put");
    if (!_character) silk::log::error(gameObject().path(), ": CameraClimbing._character is not set; the camera stays put");
}

void CameraClimbing::onStart() {
    // Replaces any offset from the scene with the distance at start; without a hero the field is
    // left alone.
    if (silk::GameObject* hero = _character.get()) _offset = transform().position() - hero->transform().position();
}

void CameraClimbing::onFrame() {
    const silk::GameObject* hero = _character.get();
    const ConfigClimbing* config = _config.get();
    if (!hero || !config) return;
    // The share of the remaining way covered this frame: speed 5 at 0.02 s gives 0.1. A 0.5 s
    // frame would give 2.5, and the clamp makes it land on the target instead of overshooting.
    const float t = silk::clamp01(silk::Time::deltaTime() * config->cameraPositionLerpSpeed);
    silk::Transform& self = transform();
    self.setPosition(silk::Vector3::lerp(self.position(), hero->transform().position() + _offset, t));
}
