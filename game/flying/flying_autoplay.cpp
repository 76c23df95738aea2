// The built-in player in a flying level. It plays with one finger as a person does: it holds the
// screen to swing up and lets go to drop, aiming for the next ring it can see on screen (and a
// comfortable height over the street when there is none), and keeps swinging to keep the speed limit
// up. Walls it meets are climbed by the hero himself. The offer of skins before the level and the
// screens after the win it leaves to the screens' player.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/mesh_renderer.h"
#include "game/core/autoplay_toolkit.h"
#include "game/core/global_config.h"
#include "game/flying/character_flying.h"
#include "game/flying/config_flying.h"
#include "game/flying/ring_flying.h"
#include "game/flying/win_cutscene.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/screens_autoplay.h"

namespace {

using namespace autoplay;

// Far above the longest chase; a run still going then is stuck.
constexpr double kGiveUpSeconds = 240;
// Where the finger goes down: the middle of the lower half, clear of the bars at the top.
constexpr silk::Vector2 kPress{540, 700};
// A person's finger: no press shorter, no pause between presses shorter than these.
constexpr double kMinHold = 0.12, kMinGap = 0.08;
// A swing held this long is let go and taken again, before it would end by itself.
constexpr double kRegrip = 1.7;
// Rings further ahead than this are not aimed for yet; nearer than this are as good as passed.
constexpr float kRingLookAhead = 70, kRingPassed = 1.5f;
// Height over the hero's start to cruise at when no ring is in view, and the band around it.
constexpr float kCruiseHeight = 8, kCruiseBand = 2.5f;
// How close to its height the hero must pass a ring's centre.
constexpr float kRingTolerance = 0.6f;
// Slower than this along the street for this long, out of a wall's hold, he is stuck against its lip.
constexpr float kStalledSpeed = 2;
constexpr double kStalledFor = 0.25;
// Up and down accelerations of the hero while swinging and falling, as the player has learnt them.
constexpr float kRiseAccel = 10, kFallAccel = -20;

// What the player remembers of the level it is in.
struct Flight {
    bool begun = false;
    bool held = false;
    double changedAt = -1e9;  // game time of the last press or release
    float baseY = 0;          // the hero's height at the start
    double blockedSince = -1; // game time he stopped moving forward off a wall, or -1
    bool reported = false;    // the rings flown through are in the log
};

// The win screen or the chests screen it leads to is up.
bool nextScreenUp(const WinCutscene& win) {
    if (shown(win._winScreen)) return true;
    const silk::GameObject* screen = win._winScreen.get();
    const auto* references = screen ? screen->getComponent<ChestsScreenReferences>() : nullptr;
    return references && shown(references->chestsScreen);
}

// The nearest ring ahead that shows on screen, or null.
const RingFlying* ringInView(silk::World& world, silk::Vector3 hero) {
    const RingFlying* best = nullptr;
    float bestZ = 0;
    for (const RingFlying* ring : world.findObjectsOfType<RingFlying>()) {
        const silk::Vector3 at = ring->transform().position();
        const float ahead = at.z - hero.z;
        if (ahead < kRingPassed || ahead > kRingLookAhead) continue;
        silk::Vector2 unused;
        if (!project(world, at, unused)) continue;
        if (!best || at.z < bestZ) best = ring, bestZ = at.z;
    }
    return best;
}

// Where the hero's middle will be `t` seconds from now, starting with vertical speed `vy` and keeping
// up or down the whole way.
float heightIn(float t, silk::Vector3 at, float vy, bool up) {
    const float a = up ? kRiseAccel : kFallAccel;
    return at.y + 0.9f + vy * t + 0.5f * a * t * t;
}

// How many rings the run went through, for the run's log.
void reportRings(const silk::World& world) {
    int through = 0, all = 0;
    for (const RingFlying* ring : world.findObjectsOfType<RingFlying>(true)) {
        ++all;
        const silk::MeshRenderer* look = ring->_meshRenderer.get();
        if (look && ring->_activatedMaterial && look->material.get() == ring->_activatedMaterial.get()) ++through;
    }
    silk::log::info("autoplay: flew through ", through, " of ", all, " rings");
}

// The finger down or up, and when.
void hold(silk::World& world, Autoplay& player, Flight& flight, bool down) {
    if (down) press(player, kPress);
    else release(player);
    flight.held = down;
    flight.changedAt = world.clock().time;
}

Verdict playFlying(silk::World& world, Autoplay& player) {
    CharacterFlying* hero = world.findObjectOfType<CharacterFlying>();
    WinCutscene* win = world.findObjectOfType<WinCutscene>();
    const silk::CameraComponent* camera = silk::CameraComponent::findMain(world);
    if (!hero || !win || !camera || !hero->_rigidbody) {
        player.fail("a flying level needs its hero, its body, its win cutscene and a main camera");
        return Verdict::Failed;
    }
    Flight& flight = player.memory<Flight>();
    if (!flight.begun) {
        flight.begun = true;
        flight.baseY = hero->transform().position().y;
    }

    // The offer of skins before the level and the screens after it are the screens' player's.
    if (auto verdict = screens_autoplay::play(world, player)) {
        if (flight.held) hold(world, player, flight, false);
        if (!flight.reported && nextScreenUp(*win)) {
            flight.reported = true;
            reportRings(world);
        }
        return *verdict;
    }
    if (hero->_isKicked) {
        if (flight.held) hold(world, player, flight, false);
        return wait(player);
    }
    if (player.secondsInScene() > kGiveUpSeconds) {
        player.fail("the hero never reached the villain");
        return Verdict::Failed;
    }
    const GlobalConfig* global = world.findObjectOfType<GlobalConfig>();
    if (!global || !global->isGameStart) return wait(player);

    const double now = world.clock().time;
    const double since = now - flight.changedAt;
    const silk::Vector3 at = hero->transform().position();
    const silk::Vector3 v = hero->_rigidbody->velocity();
    const CharacterStates state = hero->_currentCharacterState;

    // Stopped against the lip of a wall he did not take hold of: swing up over it, as anyone would.
    const bool stalled = v.z < kStalledSpeed && state != CharacterStates::Climbing && state != CharacterStates::Idle;
    if (!stalled) flight.blockedSince = -1;
    else if (flight.blockedSince < 0) flight.blockedSince = now;
    const bool blocked = stalled && now - flight.blockedSince > kStalledFor;

    bool wantUp;
    if (state == CharacterStates::Climbing) {
        wantUp = false;  // a press does nothing on a wall
    } else if (blocked) {
        wantUp = true;
    } else if (const RingFlying* ring = ringInView(world, at)) {
        const silk::Vector3 target = ring->transform().position();
        const float t = (target.z - at.z) / std::max(v.z, 5.0f);
        if (flight.held) {
            // Holding on climbs on from the speed he has: let go once that would take him over it.
            wantUp = heightIn(t, at, v.y, true) < target.y + kRingTolerance;
        } else {
            // A new press stops his fall at once; take it only when falling on would pass under the
            // ring and he is not above it yet.
            wantUp = heightIn(t, at, v.y, false) < target.y - kRingTolerance && at.y + 0.9f < target.y + kRingTolerance;
        }
    } else {
        const float cruise = flight.baseY + kCruiseHeight;
        wantUp = flight.held ? at.y < cruise + kCruiseBand : at.y < cruise - kCruiseBand;
    }
    // A swing that ran out (or a landing) ends the hold whatever the finger does: take it again.
    const bool swinging = state == CharacterStates::Flying;

    if (flight.held) {
        if (since >= kMinHold && (!wantUp || !swinging || since >= kRegrip)) hold(world, player, flight, false);
    } else if (wantUp && since >= kMinGap) {
        hold(world, player, flight, true);
    }
    return frames(player, 1);
}

}  // namespace

AUTOPLAY_DRIVER(ConfigFlying, playFlying);
