/*
 * Names the tuning values of the web fighting mode for the engine and settles the enemies' walking
 * speed when the component is created. The described fields have to hold their values before
 * onCreate runs, since it reads the speed bounds, the web list and two speed factors. It adds the
 * saved extra speed to the configured one and writes the result back over enemiesMovementSpeed, so
 * later readers get the adjusted value. Bad settings are logged and play goes on.
 */
#include "game/webfighting/flow/config_web_fighting.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/save/save_data.h"

SILK_COMPONENT(ConfigWebFighting);

// Ties each quoted name to its member. A setting left out here is not described to the engine and
// keeps the value its declaration gives it.
void ConfigWebFighting::describe(silk::Describe<ConfigWebFighting>& d) {
    d.field("maxShootingDistance", &ConfigWebFighting::maxShootingDistance);
    d.field("webVelocity", &ConfigWebFighting::webVelocity);
    d.field("propThrowForce", &ConfigWebFighting::propThrowForce);
    d.field("webSpring", &ConfigWebFighting::webSpring);
    d.field("webDamper", &ConfigWebFighting::webDamper);
    d.field("webShootSpeed", &ConfigWebFighting::webShootSpeed);
    d.field("pullPropSpeed", &ConfigWebFighting::pullPropSpeed);
    d.field("kickPropSpeed", &ConfigWebFighting::kickPropSpeed);
    d.field("cameraPositionLerpSpeed", &ConfigWebFighting::cameraPositionLerpSpeed);
    d.field("distanceToAttackCharacter", &ConfigWebFighting::distanceToAttackCharacter);
    d.field("enemiesMovementSpeed", &ConfigWebFighting::enemiesMovementSpeed);
    d.field("enemiesWebBreakTimer", &ConfigWebFighting::enemiesWebBreakTimer);
    d.field("enemyShootDelay", &ConfigWebFighting::enemyShootDelay);
    d.field("tipToJumpDuration", &ConfigWebFighting::tipToJumpDuration);
    d.field("bulletSpeed", &ConfigWebFighting::bulletSpeed);
    d.field("enemiesMinMovementSpeed", &ConfigWebFighting::enemiesMinMovementSpeed);
    d.field("enemiesMaxMovementSpeed", &ConfigWebFighting::enemiesMaxMovementSpeed);
    d.field("enemiesSpeedStepWin", &ConfigWebFighting::enemiesSpeedStepWin);
    d.field("enemiesSpeedStepLose", &ConfigWebFighting::enemiesSpeedStepLose);
    d.field("webElementsCountToEnableWeakness", &ConfigWebFighting::webElementsCountToEnableWeakness);
    d.field("defaultWeaknessMarkColor", &ConfigWebFighting::defaultWeaknessMarkColor);
    d.field("bossesHp", &ConfigWebFighting::bossesHp);
    d.field("webDamageToBoss", &ConfigWebFighting::webDamageToBoss);
    d.field("propsDamageToBoss", &ConfigWebFighting::propsDamageToBoss);
    d.field("webToBossSpeed", &ConfigWebFighting::webToBossSpeed);
    d.field("bossesMovementSpeed", &ConfigWebFighting::bossesMovementSpeed);
    d.field("bossesWebBreakTimer", &ConfigWebFighting::bossesWebBreakTimer);
    d.field("elementsActivateLevel", &ConfigWebFighting::elementsActivateLevel);
    d.field("webElements", &ConfigWebFighting::webElements);
    d.field("lightningForce", &ConfigWebFighting::lightningForce);
    d.field("waterForce", &ConfigWebFighting::waterForce);
    d.field("blackHoleForce", &ConfigWebFighting::blackHoleForce);
}

// Not repeatable on the same object: a second run would add the saved extra speed to a sum that
// already contains it.
void ConfigWebFighting::onCreate() {
    const std::string who = gameObject().path() + ": ConfigWebFighting";
    float low = enemiesMinMovementSpeed, high = enemiesMaxMovementSpeed;
    if (low > high) {
        silk::log::error(who, ": enemiesMinMovementSpeed ", low, " is above enemiesMaxMovementSpeed ", high,
                         "; clamping to the upper bound alone");
        // std::clamp has undefined behaviour when the lower bound is above the upper one. With a
        // minimum of 4 and a maximum of 3, both bounds become 3 and the speed is 3 whatever was
        // saved. The two fields keep their configured values.
        low = high;
    }
    // The stored extra speed itself is never clamped, so a run of wins past the cap must be lost off
    // again before enemies slow down; only the speed this level uses is held within the bounds.
    enemiesMovementSpeed = std::clamp(enemiesMovementSpeed + SaveData::globalEnemiesDopSpeed, low, high);

    if (webElements.empty()) silk::log::error(who, ".webElements is empty; the hero has no web to shoot");
    // Only reports: zero and negative factors are left in the field as they are, so code that
    // divides by one has to guard against it itself.
    auto checkFactor = [&](const char* name, float factor) {
        if (factor <= 0) silk::log::error(who, ".", name, " is ", factor, "; its timings use a factor of 1");
    };
    checkFactor("webShootSpeed", webShootSpeed);
    checkFactor("pullPropSpeed", pullPropSpeed);
}
