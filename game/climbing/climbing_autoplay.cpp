// The built-in player of climbing levels. It plays from what is on screen, as a person would: it taps
// the start panel, then steers with the stick, looking at where the hero, the target markers and the
// bullets in flight project on the screen and picking, a few times a second, the way that climbs
// fastest without being inside a marker when its rockets strike or in the path of a bullet; on the
// roof it taps four webs. The offer of skins before the climb, the lose screen and the screens after
// a win it leaves to the screens' player.
//
// The plan is made in screen pixels: the camera looks square at the wall and never turns, so pixels
// and metres on the wall differ only by a scale, which it reads off the projection of a metre at the
// hero. The hero's speed on screen and how long a marker stays it knows from the level's tuning, the
// way a player learns them after a try or two.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/camera_component.h"
#include "game/climbing/character_climbing.h"
#include "game/climbing/character_hp_climbing.h"
#include "game/climbing/climb_start_panel.h"
#include "game/climbing/config_climbing.h"
#include "game/climbing/rocket_climbing.h"
#include "game/climbing/rotator.h"
#include "game/climbing/win_cut_scene_climbing.h"
#include "game/core/autoplay_toolkit.h"
#include "game/screens/screens_autoplay.h"

namespace {

using namespace autoplay;
using silk::Vector2;
using silk::Vector3;

// How much of the hero, the blasts and the bullets the plan keeps clear of, in metres on the wall.
constexpr float kHeroRadius = 0.8f;        // half his length, round his middle
constexpr float kBlastRadius = 1.0f;       // a rocket's blast sphere
constexpr float kBulletReach = 0.45f;      // a bullet's sphere and the hero's width
constexpr float kMarkerMargin = 0.35f;
// The plan looks this far ahead, in steps of kStep, and is made again every kReplanFrames frames.
constexpr float kHorizon = 0.9f, kStep = 0.05f;
constexpr int kReplanFrames = 3;
constexpr int kDirections = 24;
// Seconds between two web taps on the roof (a web blocks the next tap for 0.1 s).
constexpr int kTapFrames = 10;
// Far beyond any climb with its roof fight; the player gives up then.
constexpr double kGiveUpSeconds = 240;

struct Marker {
    Vector2 at;        // screen pixels
    float strikeIn;    // seconds until its rockets arrive
};

struct Bullet {
    Vector2 lands;     // where it reaches the hero's depth, screen pixels
};

// What the player remembers of the level it is in.
struct Climb {
    std::map<uint64_t, double> markerSeen;  // marker object id -> when it appeared
    Vector2 lastDirection{0, 1};
};

Vector2 screenOf(const silk::CameraComponent& camera, Vector3 world) {
    const Vector3 p = camera.worldToScreenPoint(world);
    return {p.x, p.y};
}

// The markers on screen: each turning cross whose parent is a target marker.
std::vector<Marker> visibleMarkers(silk::World& world, const silk::CameraComponent& camera, Climb& m,
                                   float flyingTime) {
    std::vector<Marker> out;
    const double now = world.clock().time;
    for (const Rotator* cross : world.findObjectsOfType<Rotator>()) {
        const silk::Transform* marker = cross->transform().parent();
        if (!marker || marker->gameObject().name() != "TargetMarker") continue;
        auto [it, fresh] = m.markerSeen.emplace(marker->gameObject().id().packed(), now);
        const float age = static_cast<float>(now - it->second);
        out.push_back({screenOf(camera, marker->position()), flyingTime - age});
    }
    return out;
}

// The bullets in flight: tracers heading for a point just in front of the hero's depth.
std::vector<Bullet> visibleBullets(silk::World& world, const silk::CameraComponent& camera, float heroZ) {
    std::vector<Bullet> out;
    for (const silk::Rigidbody* body : world.findObjectsOfType<silk::Rigidbody>()) {
        const silk::GameObject& g = body->gameObject();
        if (!g.compareTag("Projectile") || g.getComponent<RocketClimbing>()) continue;
        const Vector3 p = g.transform().position();
        const Vector3 f = g.transform().forward();
        if (f.z <= 1e-3f) continue;  // not flying towards the wall
        const float t = (heroZ - 0.2f - p.z) / f.z;
        if (t < 0) continue;
        out.push_back({screenOf(camera, p + f * t)});
    }
    return out;
}

float clearance(Vector2 a, Vector2 b, float reach) { return (a - b).length() - reach; }

// The direction of the stick, or zero to hold still.
Vector2 plan(Vector2 hero, float metre, float speed, Vector2 left, Vector2 right, const std::vector<Marker>& markers,
             const std::vector<Bullet>& bullets, Vector2 previous) {
    const float heroPx = kHeroRadius * metre;
    const float blastPx = (kBlastRadius + kMarkerMargin) * metre + heroPx;
    const float bulletPx = kBulletReach * metre + heroPx * 0.6f;
    const float wallMargin = 0.6f * metre;

    Vector2 best{};
    float bestScore = -1e30f;
    for (int i = 0; i <= kDirections; ++i) {
        Vector2 d{};
        if (i < kDirections) {
            const float a = 2.0f * silk::kPi * i / kDirections;
            d = {std::sin(a), std::cos(a)};
        }
        float score = 0;
        Vector2 p = hero;
        for (float t = kStep; t <= kHorizon + 1e-4f; t += kStep) {
            p = p + d * (speed * kStep);
            if (p.x < left.x + wallMargin) p.x = left.x + wallMargin;
            if (p.x > right.x - wallMargin) p.x = right.x - wallMargin;
            for (const Marker& mk : markers) {
                const float gap = clearance(p, mk.at, blastPx);
                // Inside a blast when it goes off is what counts; being near it just before, a little.
                const float untilStrike = mk.strikeIn - t;
                if (gap < 0 && untilStrike > -0.15f && untilStrike < 0.2f) score -= 400 + 4 * -gap / metre;
                else if (gap < 0 && untilStrike >= 0.2f) score -= 6 / (1 + untilStrike);
            }
            if (t < 0.45f)
                for (const Bullet& b : bullets) {
                    const float gap = clearance(p, b.lands, bulletPx);
                    if (gap < 0) score -= 60;
                }
        }
        const float climbed = (p.y - hero.y) / metre;
        score += 10 * climbed;
        // Keep to the middle of the face where there is room both ways, and do not dither.
        const float fromMiddle = std::fabs(p.x - (left.x + right.x) * 0.5f) / metre;
        score -= 0.15f * fromMiddle;
        score += 0.5f * (d.x * previous.x + d.y * previous.y);
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

Verdict steer(silk::World& world, Autoplay& player, const CharacterClimbing& hero, const ConfigClimbing& config,
              Climb& m) {
    const silk::CameraComponent* camera = silk::CameraComponent::findMain(world);
    if (!camera) {
        player.fail("the climbing level has no main camera to see by");
        return Verdict::Failed;
    }
    const silk::Transform& t = hero.transform();
    const Vector3 middle = t.position();  // the hero turns about his middle
    const Vector2 heroPx = screenOf(*camera, middle);
    const float metre = (screenOf(*camera, middle + Vector3{1, 0, 0}) - heroPx).length();
    const Vector2 left = screenOf(*camera, {-12, middle.y, middle.z});
    const Vector2 right = screenOf(*camera, {12, middle.y, middle.z});

    const std::vector<Marker> markers = visibleMarkers(world, *camera, m, config.rocketsFlyingTime);
    const std::vector<Bullet> bullets = visibleBullets(world, *camera, middle.z);
    const Vector2 d = plan(heroPx, metre, config.characterSpeed * metre, left, right, markers, bullets, m.lastDirection);
    m.lastDirection = d;
    joystick(player, d);
    return frames(player, kReplanFrames);
}

Verdict playClimbing(silk::World& world, Autoplay& player) {
    Climb& m = player.memory<Climb>();
    if (player.secondsInScene() > kGiveUpSeconds) {
        player.fail("the climbing level is still not won after " + std::to_string(static_cast<int>(kGiveUpSeconds)) + " s");
        return Verdict::Failed;
    }
    const ConfigClimbing* config = world.findObjectOfType<ConfigClimbing>();
    CharacterClimbing* hero = world.findObjectOfType<CharacterClimbing>(true);
    CharacterHpClimbing* health = world.findObjectOfType<CharacterHpClimbing>(true);
    const WinCutSceneClimbing* roof = world.findObjectOfType<WinCutSceneClimbing>(true);
    if (!config || !hero || !health || !roof) {
        player.fail("the climbing level lacks its tuning, hero, health or roof fight");
        return Verdict::Failed;
    }

    // The offer of skins (over the start panel until it closes), the lose screen and the screens after a
    // win are the screens' player's.
    if (auto verdict = screens_autoplay::play(world, player)) {
        joystick(player, {0, 0});
        return *verdict;
    }
    if (roof->_isWon) return wait(player);
    if (const ClimbStartPanel* start = world.findObjectOfType<ClimbStartPanel>()) return tap(player, start->gameObject());

    if (shown(roof->_tipScreen)) {
        if (roof->_canShoot) {
            tapAt(player, {540, 1100});
            return frames(player, kTapFrames);
        }
        return frames(player, 1);
    }
    if (hero->isActiveAndEnabled() && health->_isGameStart) return steer(world, player, *hero, *config, m);

    joystick(player, {0, 0});
    return wait(player, "0.1");
}

}  // namespace

AUTOPLAY_DRIVER(ConfigClimbing, playClimbing);
