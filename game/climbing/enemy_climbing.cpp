/*
 * Runs a drone's attacks and drift as sequences that sleep between steps: rocket volleys at random
 * points of the building, bursts of bullets near the hero and, with moveRandom set, moves around
 * him. onStart calls Activate, which starts an endless loop for each; the firing loops start a
 * separate sequence per volley or per gun, so a flight under way does not hold up the next wait.
 * ShootToPlayer fires a single volley outside these loops. Flight times from _config keep markers,
 * tweens and impact effects in step.
 */
#include "game/climbing/enemy_climbing.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/components/camera_component.h"
#include "engine/tween/tweens.h"
#include "game/climbing/config_climbing.h"
#include "game/climbing/rocket_climbing.h"
#include "game/core/global_config.h"

SILK_COMPONENT(EnemyClimbing);

void EnemyClimbing::describe(silk::Describe<EnemyClimbing>& d) {
    d.field("_character", &EnemyClimbing::_character);
    d.field("_crosshairPrefab", &EnemyClimbing::_crosshairPrefab);
    d.field("_rocketPrefab", &EnemyClimbing::_rocketPrefab);
    d.field("_rocketMuzzleFlashFx", &EnemyClimbing::_rocketMuzzleFlashFx);
    d.field("_rocketImpactFx", &EnemyClimbing::_rocketImpactFx);
    d.field("_bulletPrefab", &EnemyClimbing::_bulletPrefab);
    d.field("_bulletMuzzleFlashFx", &EnemyClimbing::_bulletMuzzleFlashFx);
    d.field("_bulletImpactFx", &EnemyClimbing::_bulletImpactFx);
    d.field("_spawnRocketsPositions", &EnemyClimbing::_spawnRocketsPositions);
    d.field("_spawnBulletsPositions", &EnemyClimbing::_spawnBulletsPositions);
    d.field("_layerMask", &EnemyClimbing::_layerMask);
    d.field("moveRandom", &EnemyClimbing::moveRandom);
    d.field("_config", &EnemyClimbing::_config);
    d.op("Activate", &EnemyClimbing::Activate);
    d.op("ShootToPlayer", &EnemyClimbing::ShootToPlayer);
}

void EnemyClimbing::onCreate() {
    const std::string who = gameObject().path() + ": EnemyClimbing";
    _config = world().findObjectOfType<ConfigClimbing>(true);
    _global = world().findObjectOfType<GlobalConfig>(true);
    if (!_config) silk::log::error(who, " finds no ConfigClimbing; the drone will not attack");
    if (!_character) silk::log::error(who, "._character is not set; the drone will not attack");
    if (!_rocketPrefab) silk::log::error(who, "._rocketPrefab is not set; the drone fires no rockets");
    if (!_bulletPrefab) silk::log::error(who, "._bulletPrefab is not set; the drone fires no bullets");
    if (_layerMask.bits == 0) silk::log::error(who, "._layerMask is empty; no volley finds the building");
}

void EnemyClimbing::onStart() { Activate(); }

// Both firing loops wait on this before each round. A scene without a GlobalConfig counts as
// started, so its drones do not wait.
bool EnemyClimbing::levelTakesTaps() const {
    const GlobalConfig* global = _global.get();
    return !global || global->isGameStart;
}

// The sequences use _config without checking it again, so this test must come before they start. A
// loop that finds the drone inactive ends for good, and it takes another call here to start it
// again.
void EnemyClimbing::Activate() {
    if (!_config || !_character) return;
    startSequence(ShootingRockets(), "ShootingRockets");
    startSequence(ShootingBullets(), "ShootingBullets");
    if (moveRandom) startSequence(RandomMove(), "RandomMove");
}

void EnemyClimbing::ShootToPlayer() {
    if (!_config || !_character) return;
    startSequence(ShootingToPlayer(), "ShootingToPlayer");
}

// Gives the world origin when the hero is gone, so a burst or drift under way still has a point to
// work from.
silk::Vector3 EnemyClimbing::heroPosition() const {
    const silk::GameObject* hero = _character.get();
    return hero ? hero->transform().position() : silk::Vector3{};
}

// Returns an offset in the plane of the wall, not a world position; callers add the hero's
// position themselves. With r = 2 and a direction of (0.6, 0.8) the result is (1.2, 1.6, 0).
silk::Vector3 EnemyClimbing::GetRandomPointAroundCharacter(float minRadius, float maxRadius) {
    silk::Random& random = world().random();
    const float r = random.range(minRadius, maxRadius);
    // A direction drawn from inside the unit circle, so every direction is as likely.
    silk::Vector2 u;
    // Points outside the circle are redrawn because the square's corners would favour the
    // diagonals, and points near zero because they cannot be normalised.
    do {
        u = {random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
    } while (u.sqrLength() > 1.0f || u.sqrLength() < 1e-6f);
    u = u.normalized();
    return {r * u.x, r * u.y, 0};
}

void EnemyClimbing::spawnFx(const silk::TemplateRef& fx, silk::Vector3 at, silk::Quaternion rotation, float seconds) {
    if (!fx) return;
    silk::World& w = world();
    if (silk::GameObject* copy = w.instantiate(*fx.prototype, at, rotation)) w.destroy(copy, seconds);
}

// Fires one rocket from a launcher at a fixed point, which it does not change if the hero moves
// on. It reads _config unchecked, so callers must come from a sequence that Activate or
// ShootToPlayer has let through.
void EnemyClimbing::launchRocket(const silk::GameObject& launcher, silk::Vector3 target) {
    const silk::Vector3 from = launcher.transform().position();
    spawnFx(_rocketMuzzleFlashFx, from, silk::Quaternion::identity(), kFxSeconds);
    if (!_rocketPrefab) return;
    silk::GameObject* rocket = world().instantiate(*_rocketPrefab.prototype, from, silk::Quaternion::identity());
    if (!rocket) return;
    const float flight = _config->rocketsFlyingTime;
    // The collider gets the same flight time as the tween below, which ties its arming to the
    // arrival at the target.
    if (RocketClimbing* arming = rocket->getComponent<RocketClimbing>()) arming->EnableCollider(flight);
    else silk::log::error(_rocketPrefab.path, ": the rocket has no RocketClimbing; it never arms");
    rocket->transform().lookAt(target);
    silk::tweens::move(rocket->transform(), target, flight);
}

// Each round waits, picks a point on the building through the camera, marks it and hands the
// volley to ShootProjectiles. The next wait starts a frame later, so with delays shorter than the
// flight several volleys can be in the air together.
silk::Sequence EnemyClimbing::ShootingRockets() {
    silk::Random& random = world().random();
    for (;;) {
        if (!isActiveAndEnabled()) co_return;
        // Nothing is fired at a hero who cannot move yet: an offer before the level may stay up as
        // long as the player reads it.
        co_await silk::Until([this] { return levelTakesTaps(); });
        co_await silk::Seconds(random.range(_config->minRocketsBetweenShotsDelay, _config->maxRocketsBetweenShotsDelay));

        silk::RayHit hit;
        // A random pixel may show sky or no camera may be current, so it tries one pixel per frame
        // until a ray meets the building. Without the frame's pause a run of misses would hang the
        // game.
        for (;;) {
            if (const silk::CameraComponent* camera = silk::CameraComponent::current()) {
                const silk::Vector2 screen = camera->screenSize();
                const silk::Vector2 at{static_cast<float>(random.range(0, static_cast<int>(screen.x))),
                                       random.range(kStrikeRowLow * screen.y, kStrikeRowHigh * screen.y)};
                const silk::Ray ray = camera->screenPointToRay(at);
                if (silk::Physics::raycast(ray.origin, ray.direction, kRayLength, _layerMask, hit)) break;
            }
            co_await silk::NextFrame();
        }

        const silk::Vector3 point = hit.point;
        silk::GameObject* marker = nullptr;
        // The marker stands 0.1 in front of the hit point, clear of the wall's surface.
        if (_crosshairPrefab)
            marker = world().instantiate(*_crosshairPrefab.prototype, point - silk::Vector3{0, 0, 0.1f},
                                         silk::Quaternion::identity());
        startSequence(ShootProjectiles(point), "ShootProjectiles");
        // The marker goes when the rockets land, so its lifetime is the player's warning time.
        if (marker) world().destroy(marker, _config->rocketsFlyingTime);
        // Leaves at least a frame between volleys even when both delays are zero.
        co_await silk::NextFrame();
    }
}

// Takes the point by value, so the sequence keeps its own copy while the loop that started it goes
// on to another target.
silk::Sequence EnemyClimbing::ShootProjectiles(silk::Vector3 point) {
    for (const silk::Ref<silk::GameObject>& launcher : _spawnRocketsPositions)
        if (const silk::GameObject* g = launcher.get()) launchRocket(*g, point);
    co_await silk::Seconds(_config->rocketsFlyingTime);
    spawnFx(_rocketImpactFx, point, silk::Quaternion::identity(), kFxSeconds);
}

silk::Sequence EnemyClimbing::ShootingBullets() {
    silk::Random& random = world().random();
    for (;;) {
        if (!isActiveAndEnabled()) co_return;
        co_await silk::Until([this] { return levelTakesTaps(); });
        co_await silk::Seconds(random.range(_config->minBulletsBetweenShotsDelay, _config->maxBulletsBetweenShotsDelay));
        // Each gun gets its own burst with its own aim. The loop does not wait for them to end, so
        // a new burst can overlap an old one.
        for (int i = 0; i < static_cast<int>(_spawnBulletsPositions.size()); ++i)
            startSequence(ShootBullets(i), "ShootBullets");
    }
}

silk::Sequence EnemyClimbing::ShootBullets(int shootPointNumber) {
    silk::Random& random = world().random();
    const silk::Ref<silk::GameObject> gun = _spawnBulletsPositions[shootPointNumber];

    const silk::Vector3 p = GetRandomPointAroundCharacter(kBurstMinRadius, kBurstMaxRadius);
    // The burst walks away from the hero on both axes.
    const float dx = p.x < 0 ? random.range(-kBurstDriftMax, -kBurstDriftMin) : random.range(kBurstDriftMin, kBurstDriftMax);
    const float dy = p.y < 0 ? random.range(-kBurstDriftMax, -kBurstDriftMin) : random.range(kBurstDriftMin, kBurstDriftMax);
    // The hero's position is read once here: the burst is laid around where he stood when it began
    // and does not follow him.
    silk::Vector3 aim = heroPosition() + silk::Vector3{p.x, p.y, kBurstDepth};

    for (int j = 0; j < _config->bulletsShots * 0.5f; ++j) {
        // The gun may be destroyed during the waits below, so it is looked up again for each
        // bullet, and the burst ends if it is gone.
        const silk::GameObject* g = gun.get();
        if (!g) co_return;
        const silk::Vector3 from = g->transform().position();
        spawnFx(_bulletMuzzleFlashFx, from, silk::Quaternion::euler(0, 270, 0), kFxSeconds);
        silk::GameObject* bullet = nullptr;
        if (_bulletPrefab) {
            bullet = world().instantiate(*_bulletPrefab.prototype, from, silk::Quaternion::identity());
            if (bullet) world().destroy(bullet, _config->bulletsFlyingTime);
        }
        // The drift is added before the shot, so even the first bullet lands one step beyond the
        // drawn point. With dx = 0.5 and no jitter, the third lands 1.5 further out.
        aim += silk::Vector3{dx + random.range(-kBurstJitter, kBurstJitter), dy + random.range(-kBurstJitter, kBurstJitter), 0};
        if (bullet) {
            bullet->transform().lookAt(aim);
            silk::tweens::move(bullet->transform(), aim, _config->bulletsFlyingTime);
        }
        // The next bullet leaves only after this one has landed: at a flight of 1 s, three bullets
        // take 3 s plus the gaps.
        co_await silk::Seconds(_config->bulletsFlyingTime);

        if (const silk::GameObject* still = gun.get()) {
            // The drone may have moved during the flight, so the ray starts from where the gun is
            // now.
            const silk::Vector3 muzzle = still->transform().position();
            // Where the wall is behind the aim the bullet leaves a mark at the aim itself.
            if (silk::Physics::raycast(muzzle, aim - muzzle, kRayLength, _layerMask))
                spawnFx(_bulletImpactFx, aim, silk::Quaternion::identity(), kFxSeconds);
        }
        co_await silk::Seconds(kBulletGap);
    }
}

// Moves the drone to a new place around the hero after each random wait. The offset is drawn once
// per move, while the hero's position is read at each step; depth is kept.
silk::Sequence EnemyClimbing::RandomMove() {
    silk::Random& random = world().random();
    for (;;) {
        if (!isActiveAndEnabled()) co_return;
        co_await silk::Seconds(random.range(_config->droneMoveMinDelay, _config->droneMoveMaxDelay));

        const silk::Vector3 p = GetRandomPointAroundCharacter(kDriftMinRadius, kDriftMaxRadius);
        const silk::Vector3 offset{p.x, 2 * p.y, 0};  // places on an ellipse twice as tall as wide
        const float duration = _config->droneMovementTime;
        const float step = duration / 100;
        if (step <= 0) continue;
        // Each step covers a growing share of what is left, towards a target that follows the hero.
        for (float i = 0; i < duration; i += step) {
            silk::Transform& self = transform();
            const silk::Vector3 hero = heroPosition();
            const silk::Vector3 here = self.position();
            const silk::Vector3 target{hero.x + offset.x, hero.y + offset.y, here.z};
            // The share is of what remains, so the move is quick early on: the first step covers
            // nothing, the 51st half of the rest, and with the hero still about nine tenths of the
            // way is done after 21 steps.
            self.setPosition(silk::Vector3::lerp(here, target, silk::clamp01(i / duration)));
            co_await silk::Seconds(step);
        }
    }
}

// Fires at where the hero stands now, without a marker or a wait for the level to start.
silk::Sequence EnemyClimbing::ShootingToPlayer() {
    const silk::Vector3 target = heroPosition();
    for (const silk::Ref<silk::GameObject>& launcher : _spawnRocketsPositions)
        if (const silk::GameObject* g = launcher.get()) launchRocket(*g, target);
    co_await silk::Seconds(_config->rocketsFlyingTime);
    // Reads the hero's position again, so the effect appears on him even if he has left the point
    // the rockets flew to.
    spawnFx(_rocketImpactFx, heroPosition(), silk::Quaternion::identity(), kFxSeconds);
}
