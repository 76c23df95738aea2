/*
 * Binds each tuning value to the name it is described under; the values are plain data, and
 * nothing here checks their ranges or how they relate.
 */
#include "game/flying/config_flying.h"

SILK_COMPONENT(ConfigFlying);

void ConfigFlying::describe(silk::Describe<ConfigFlying>& d) {
    d.field("toggleWallRun", &ConfigFlying::toggleWallRun);
    d.field("flyingForwardForce", &ConfigFlying::flyingForwardForce);
    // The autoplay predicts his height with fixed accelerations, kRiseAccel and kFallAccel, which
    // do not follow this force or gravity; retune them together.
    d.field("flyingUpForce", &ConfigFlying::flyingUpForce);
    d.field("climbSpeed", &ConfigFlying::climbSpeed);
    d.field("wallRunSpeed", &ConfigFlying::wallRunSpeed);
    d.field("jumpFromWallForce", &ConfigFlying::jumpFromWallForce);
    d.field("gravity", &ConfigFlying::gravity);
    d.field("forwardSlowSpeed", &ConfigFlying::forwardSlowSpeed);
    d.field("rotationSpeed", &ConfigFlying::rotationSpeed);
    d.field("rotationMultiplier", &ConfigFlying::rotationMultiplier);
    d.field("webEndPosOffsetY", &ConfigFlying::webEndPosOffsetY);
    d.field("maxForwardSpeed", &ConfigFlying::maxForwardSpeed);
    d.field("additionalMaxForwardSpeed", &ConfigFlying::additionalMaxForwardSpeed);
    d.field("maxUpSpeed", &ConfigFlying::maxUpSpeed);
    // The autoplay regrips after 1.7 s to stay under the default of 2 s; with a limit below 1.7
    // the swing would end before it lets go.
    d.field("maxFlyingTime", &ConfigFlying::maxFlyingTime);
    d.field("trailsOffTime", &ConfigFlying::trailsOffTime);
    d.field("minFov", &ConfigFlying::minFov);
    d.field("maxFov", &ConfigFlying::maxFov);
    d.field("fovChangeSpeed", &ConfigFlying::fovChangeSpeed);
    d.field("cameraPositionLerpSpeed", &ConfigFlying::cameraPositionLerpSpeed);
    d.field("ringAdditionalForce", &ConfigFlying::ringAdditionalForce);
    d.field("villainPositionLerpSpeedY", &ConfigFlying::villainPositionLerpSpeedY);
    // This and the maximum below both default to 3, which leaves no spread between them until one
    // is changed.
    d.field("villainMinPositionLerpSpeedZ", &ConfigFlying::villainMinPositionLerpSpeedZ);
    d.field("villainMaxPositionLerpSpeedZ", &ConfigFlying::villainMaxPositionLerpSpeedZ);
}
