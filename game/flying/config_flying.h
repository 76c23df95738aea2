#pragma once
// The tuning of a flying level: the hero's pushes and limits, the camera's lens and follow speed, and
// how the villain keeps up. One per flying scene; the hero, the camera and the villain find it by type.
// Forces are per physics step and are multiplied by the step time where they are applied.

#include "engine/core/describe.h"

class ConfigFlying : public silk::Component {
public:
    bool toggleWallRun = false;
    float flyingForwardForce = 2500;
    float flyingUpForce = 2250;
    float climbSpeed = 5;
    float wallRunSpeed = 15;
    float jumpFromWallForce = 30;
    float gravity = 750;
    float forwardSlowSpeed = 10;
    float rotationSpeed = 10;
    float rotationMultiplier = 10;
    float webEndPosOffsetY = 50;
    float maxForwardSpeed = 20;
    float additionalMaxForwardSpeed = 15;
    float maxUpSpeed = 40;
    float maxFlyingTime = 2;
    float trailsOffTime = 3;
    float minFov = 60;
    float maxFov = 90;
    float fovChangeSpeed = 1;
    float cameraPositionLerpSpeed = 1;
    float ringAdditionalForce = 50;
    float villainPositionLerpSpeedY = 3;
    float villainMinPositionLerpSpeedZ = 3;
    float villainMaxPositionLerpSpeedZ = 3;

    static void describe(silk::Describe<ConfigFlying>& d);
};
