#pragma once
// The tuning of a climbing level, one per scene: the hero, the drones and their weapons, the camera and
// light follow rates and the roof timer. The values left at 0 here are set by each level.

#include "engine/core/describe.h"

class ConfigClimbing : public silk::Component {
public:
    float enemiesPositionLerpSpeedY = 5;
    float enemiesPositionLerpSpeedX = 2.5f;
    float enemiesRotationLerpSpeed = 5;
    float minRocketsBetweenShotsDelay = 0;
    float maxRocketsBetweenShotsDelay = 0;
    float rocketsFlyingTime = 1;  // also how long a volley's target marker stays
    float minBulletsBetweenShotsDelay = 0;
    float maxBulletsBetweenShotsDelay = 0;
    float bulletsFlyingTime = 1;  // also the spacing of the bullets in a burst
    float bulletsShots = 0;       // twice the bullets a gun fires per burst
    float droneMoveMinDelay = 0;
    float droneMoveMaxDelay = 0;
    float droneMovementTime = 1;
    int enemiesHp = 5;            // kept with the rest; nothing reads it
    float characterSpeed = 0;
    int characterHp = 0;          // half the hero's hit points
    float timeToKillEnemy = 7;
    float cameraPositionLerpSpeed = 0;
    float lightPositionLerpSpeed = 0;

    static void describe(silk::Describe<ConfigClimbing>& d);
};
