/*
 * Remembers in onStart how far the light stands from the hero and then moves it each frame part of
 * the way towards the hero's position plus that offset. Without a hero or a config it stays where
 * it is.
 */
#include "game/climbing/spot_light_climbing.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/climbing/config_climbing.h"

SILK_COMPONENT(SpotLightClimbing);

void SpotLightClimbing::describe(silk::Describe<SpotLightClimbing>& d) {
    d.field("_character", &SpotLightClimbing::_character);
    d.field("_offset", &SpotLightClimbing::_offset);
    d.field("_config", &SpotLightClimbing::_config);
}

void SpotLightClimbing::onCreate() {
    _config = world().findObjectOfType<ConfigClimbing>(true);
    if (!_config) silk::log::error(gameObject().path(), ": SpotLightClimbing finds no ConfigClimbing; the light stays put");
    if (!_character) silk::log::error(gameObject().path(), ": SpotLightClimbing._character is not set; the light stays put");
}

void SpotLightClimbing::onStart() {
    if (silk::GameObject* hero = _character.get()) _offset = transform().position() - hero->transform().position();
}

void SpotLightClimbing::onFrame() {
    const silk::GameObject* hero = _character.get();
    const ConfigClimbing* config = _config.get();
    if (!hero || !config) return;
    // At a speed of 5 and a frame of 0.02 s the light covers a tenth of the remaining distance;
    // the clamp keeps a long frame from overshooting.
    const float t = silk::clamp01(silk::Time::deltaTime() * config->lightPositionLerpSpeed);
    silk::Transform& self = transform();
    self.setPosition(silk::Vector3::lerp(self.position(), hero->transform().position() + _offset, t));
}
