#pragma once
// The tuning of one web-fighting level: shooting, webs, enemies, the boss and the elemental webs.
// Every web-fighting scene has exactly one; the others find it by type.
//
// On creation it settles the enemies' walking speed for this level from the extra speed the player's
// results have stored (wins raise it, losses lower it), so enemies read the adapted value before
// their first frame.

#include <vector>

#include "engine/core/color.h"
#include "engine/core/describe.h"
#include "game/webfighting/webs/web_element.h"

class ConfigWebFighting : public silk::Component {
public:
    float maxShootingDistance = 100;
    float webVelocity = 50;
    float propThrowForce = 150;
    float webSpring = 100;
    float webDamper = 50;
    float webShootSpeed = 1;
    float pullPropSpeed = 1;
    float kickPropSpeed = 1;
    float cameraPositionLerpSpeed = 0;
    float distanceToAttackCharacter = 2;
    float enemiesMovementSpeed = 1;
    float enemiesWebBreakTimer = 5;
    float enemyShootDelay = 3;
    float tipToJumpDuration = 0;
    float bulletSpeed = 0;
    float enemiesMinMovementSpeed = 0.3f;
    float enemiesMaxMovementSpeed = 2;
    float enemiesSpeedStepWin = 0.2f;
    float enemiesSpeedStepLose = -0.35f;
    int webElementsCountToEnableWeakness = 3;
    silk::Color defaultWeaknessMarkColor{0, 1, 0, 1};
    int bossesHp = 2;
    int webDamageToBoss = 5;
    int propsDamageToBoss = 50;
    int webToBossSpeed = 50;
    float bossesMovementSpeed = 0.7f;
    float bossesWebBreakTimer = 5;
    int elementsActivateLevel = 5;
    std::vector<WebElement> webElements;
    float lightningForce = 30;
    float waterForce = 90;
    float blackHoleForce = 90;

    static void describe(silk::Describe<ConfigWebFighting>& d);

    void onCreate() override;

    // Turning tweens and waits scale with the animation speeds: 0.7 / factor and 0.8 / factor seconds.
    // A factor of zero or less is treated as 1 (logged once by the configuration's creation).
    static float seconds(float base, float factor) { return base / (factor > 0 ? factor : 1.0f); }
};
