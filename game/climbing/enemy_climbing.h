#pragma once
// One drone beside the climbing hero. Its two weapons work on their own clocks: rocket volleys at
// random spots in the upper part of the player's view, each spot marked for as long as the rockets
// fly, and bullet bursts from every gun that start beside the hero and walk away from him. A drone
// marked moveRandom also drifts to new places around him. The roof fight takes the last drone and
// has it fire its rockets straight at the hero (ShootToPlayer).
//
// The loops check at their top whether the drone is still active and enabled, and end there: the
// hero's death disables the drones, his retry enables them and calls Activate for new loops.

#include <vector>

#include "engine/core/describe.h"
#include "engine/data/asset.h"
#include "engine/physics/physics_layers.h"

class ConfigClimbing;
class GlobalConfig;

class EnemyClimbing : public silk::Component {
public:
    // The rows of the view a volley may strike, as fractions of the screen height from the bottom.
    static constexpr float kStrikeRowLow = 0.5f, kStrikeRowHigh = 0.85f;
    static constexpr float kRayLength = 1000.0f;
    static constexpr float kFxSeconds = 1.0f;
    // How far off the hero a burst starts, and how far it walks per bullet.
    static constexpr float kBurstMinRadius = 1.0f, kBurstMaxRadius = 3.0f;
    static constexpr float kBurstDriftMin = 0.1f, kBurstDriftMax = 0.2f, kBurstJitter = 0.1f;
    static constexpr float kBurstDepth = -0.2f;  // the aim sits this much in front of the hero
    static constexpr float kBulletGap = 0.025f;
    static constexpr float kDriftMinRadius = 1.0f, kDriftMaxRadius = 2.0f;

    silk::Ref<silk::GameObject> _character;
    silk::TemplateRef _crosshairPrefab;
    silk::TemplateRef _rocketPrefab;
    silk::TemplateRef _rocketMuzzleFlashFx;
    silk::TemplateRef _rocketImpactFx;
    silk::TemplateRef _bulletPrefab;
    silk::TemplateRef _bulletMuzzleFlashFx;
    silk::TemplateRef _bulletImpactFx;
    std::vector<silk::Ref<silk::GameObject>> _spawnRocketsPositions;
    std::vector<silk::Ref<silk::GameObject>> _spawnBulletsPositions;
    silk::Layers _layerMask;
    bool moveRandom = false;
    silk::Ref<ConfigClimbing> _config;
    silk::Ref<GlobalConfig> _global;

    static void describe(silk::Describe<EnemyClimbing>& d);

    void onCreate() override;
    void onStart() override;

    // Starts the attack loops (and the drifting, for a drone that drifts).
    void Activate();
    // One volley straight at the hero, without a marker.
    void ShootToPlayer();

private:
    // Whether the screens before the level have handed it the taps (always, in a scene without them).
    bool levelTakesTaps() const;
    silk::Sequence ShootingRockets();
    silk::Sequence ShootProjectiles(silk::Vector3 point);
    silk::Sequence ShootingBullets();
    silk::Sequence ShootBullets(int shootPointNumber);
    silk::Sequence RandomMove();
    silk::Sequence ShootingToPlayer();
    silk::Vector3 GetRandomPointAroundCharacter(float minRadius, float maxRadius);

    // A copy of an effect template, gone again after `seconds`.
    void spawnFx(const silk::TemplateRef& fx, silk::Vector3 at, silk::Quaternion rotation, float seconds);
    // A rocket from a launcher that arms itself when it arrives at `target`.
    void launchRocket(const silk::GameObject& launcher, silk::Vector3 target);
    silk::Vector3 heroPosition() const;
};
