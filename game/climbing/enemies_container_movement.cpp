/*
 * Trails the hero with the drones' parent by closing a share of the remaining gap each frame, then
 * turning part of the way towards him. onCreate finds the tuning, onStart measures the offset to
 * keep, and onFrame uses both. Without a hero or tuning the frame changes nothing.
 */
#include "game/climbing/enemies_container_movement.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/climbing/config_climbing.h"

SILK_COMPONENT(EnemiesContainerMovement);

void EnemiesContainerMovement::describe(silk::Describe<EnemiesContainerMovement>& d) {
    d.field("_character", &EnemiesContainerMovement::_character);
    d.field("_offset", &EnemiesContainerMovement::_offset);
    d.field("_config", &EnemiesContainerMovement::_config);
}

void EnemiesContainerMovement::onCreate() {
    const std::string who = gameObject().path() + ": EnemiesContainerMovement";
    _config = world().findObjectOfType<ConfigClimbing>(true);
    if (!_config) silk::log::error(who, " finds no ConfigClimbing; the drones stay put");
    if (!_character) silk::log::error(who, "._character is not set; the drones stay put");
}

void EnemiesContainerMovement::onStart() {
    // Overwrites any offset loaded with the scene: the gap between group and hero at the start is
    // the one kept.
    if (silk::GameObject* hero = _character.get()) _offset = transform().position() - hero->transform().position();
}

void EnemiesContainerMovement::onFrame() {
    const silk::GameObject* hero = _character.get();
    const ConfigClimbing* config = _config.get();
    if (!hero || !config) return;
    const float dt = silk::Time::deltaTime();
    const silk::Vector3 target = hero->transform().position();
    silk::Transform& self = transform();
    silk::Vector3 p = self.position();
    // The share closed is dt times the rate: at 0.02 s, a rate of 5 closes a tenth of the gap and
    // 2.5 a twentieth. z is left as it was.
    p.y = silk::lerp(p.y, target.y + _offset.y, dt * config->enemiesPositionLerpSpeedY);
    p.x = silk::lerp(p.x, target.x + _offset.x, dt * config->enemiesPositionLerpSpeedX);
    self.setPosition(p);

    const silk::Vector3 toHero = target - p;
    // A group standing on the hero has no direction to look in, so it keeps its rotation.
    if (toHero.sqrLength() < 1e-8f) return;
    // Turns about the vertical and rolls, but never pitches towards the hero.
    silk::Quaternion look = silk::Quaternion::lookRotation(toHero, silk::Vector3::up());
    look.x = 0;
    self.setRotation(silk::Quaternion::lerp(self.rotation(), look, dt * config->enemiesRotationLerpSpeed));
}
