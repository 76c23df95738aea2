/*
 * Moves the camera after the hero at a fixed world-space offset. onStart measures the offset from
 * the placed scene, and onFrame then covers part of the remaining way to hero plus offset. A
 * missing hero or configuration leaves the camera where it is.
 */
#include "game/webfighting/hero/camera_web_fighting.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/webfighting/flow/config_web_fighting.h"

SILK_COMPONENT(CameraWebFighting);

void CameraWebFighting::describe(silk::Describe<CameraWebFighting>& d) {
    d.field("_character", &CameraWebFighting::_character);
    d.field("_offset", &CameraWebFighting::_offset);
    d.field("_config", &CameraWebFighting::_config);
}

void CameraWebFighting::onCreate() {
    _config = world().findObjectOfType<ConfigWebFighting>();
    if (!_config) silk::log::error(gameObject().path(), ": CameraWebFighting finds no ConfigWebFighting; the camera stays put");
}

void CameraWebFighting::onStart() {
    silk::GameObject* hero = _character.get();
    if (!hero) {
        silk::log::error(gameObject().path(), ": CameraWebFighting._character is not set; the camera stays put");
        return;
    }
    _offset = transform().position() - hero->transform().position();
    ready_ = true;
}

void CameraWebFighting::onFrame() {
    silk::GameObject* hero = _character.get();
    ConfigWebFighting* config = _config.get();
    if (!ready_ || !hero || !config) return;
    // Clamped so a long frame lands on the target, not past it: at speed 5 a frame of 0.02 s
    // closes 0.1 of the gap.
    const float t = silk::clamp01(silk::Time::deltaTime() * config->cameraPositionLerpSpeed);
    transform().setPosition(silk::Vector3::lerp(transform().position(), hero->transform().position() + _offset, t));
}
