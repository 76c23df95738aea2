/*
 * Registers the level's tuning values by name so that each scene can set its own; the class holds
 * no logic, and its users read the fields directly.
 */
#include "game/climbing/config_climbing.h"

SILK_COMPONENT(ConfigClimbing);

void ConfigClimbing::describe(silk::Describe<ConfigClimbing>& d) {
    d.field("enemiesPositionLerpSpeedY", &ConfigClimbing::enemiesPositionLerpSpeedY);
    d.field("enemiesPositionLerpSpeedX", &ConfigClimbing::enemiesPositionLerpSpeedX);
    d.field("enemiesRotationLerpSpeed", &ConfigClimbing::enemiesRotationLerpSpeed);
    // A drone draws each wait between volleys from this range, in seconds.
    d.field("minRocketsBetweenShotsDelay", &ConfigClimbing::minRocketsBetweenShotsDelay);
    d.field("maxRocketsBetweenShotsDelay", &ConfigClimbing::maxRocketsBetweenShotsDelay);
    d.field("rocketsFlyingTime", &ConfigClimbing::rocketsFlyingTime);
    d.field("minBulletsBetweenShotsDelay", &ConfigClimbing::minBulletsBetweenShotsDelay);
    d.field("maxBulletsBetweenShotsDelay", &ConfigClimbing::maxBulletsBetweenShotsDelay);
    d.field("bulletsFlyingTime", &ConfigClimbing::bulletsFlyingTime);
    // A burst loops while j is below half of this, so 6 gives three bullets and 5 also gives three
    // (0, 1 and 2 are below 2.5).
    d.field("bulletsShots", &ConfigClimbing::bulletsShots);
    d.field("droneMoveMinDelay", &ConfigClimbing::droneMoveMinDelay);
    d.field("droneMoveMaxDelay", &ConfigClimbing::droneMoveMaxDelay);
    // A drift is cut into 100 steps of this time; at zero the drone skips the move.
    d.field("droneMovementTime", &ConfigClimbing::droneMovementTime);
    d.field("enemiesHp", &ConfigClimbing::enemiesHp);
    d.field("characterSpeed", &ConfigClimbing::characterSpeed);
    d.field("characterHp", &ConfigClimbing::characterHp);
    d.field("timeToKillEnemy", &ConfigClimbing::timeToKillEnemy);
    d.field("cameraPositionLerpSpeed", &ConfigClimbing::cameraPositionLerpSpeed);
    d.field("lightPositionLerpSpeed", &ConfigClimbing::lightPositionLerpSpeed);
}
