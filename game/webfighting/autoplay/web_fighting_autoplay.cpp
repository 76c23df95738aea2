// The built-in player of web-fighting levels. It plays as a person with a phone would, from what is on
// the screen: the enemies where the camera shows them (walking, standing, aiming with the ring over the
// head filling, caught under a web, lying as a ragdoll), the rope in the hero's hand and where its end
// stuck, the evade hint, the next point's crosshair. It acts only through taps (at a screen point, or
// on a world object through the main camera). The lose screen and the screens after a win it leaves to
// the screens' player.
//
// Its plan for each web: the first end on the enemy that will hurt first (an armed one whose ring is
// fuller than the walkers are near, a walker closer than the others), which the end also holds; the
// second end on another enemy, so the web ties the two and both fall, or else on the ground beside the
// first, which ties it to the ground. When the evade hint comes up it taps at once, and waits for the
// hero to land from his jump. When the crosshair shows, it taps the crosshair and waits for the hero
// to land at the next point. It knows what a player learns in a level or two: a shot leaves the hand
// about 0.8 s after the tap, a web holds an enemy for about five seconds, the ring fills in about
// three, and the hero is his own again a little after he stands still from a swing or a jump.
//
// Each step it looks (`perceive`: what is on the screen now), decides (`plan`: the one thing to do) and
// acts (`act`: the taps that do it). Bosses, props and crates, the elemental-web selector and the
// screens before play are the part of props_boss_and_selector_autoplay.h, which it asks at the points
// marked there.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components/camera_component.h"
#include "engine/ui/image.h"
#include "game/core/autoplay_toolkit.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/screens_autoplay.h"
#include "game/webfighting/autoplay/props_boss_and_selector_autoplay.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/flow/jump_crosshair.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/webs/web_projectile.h"
#include "game/webfighting/webs/web_shooter.h"

namespace {

using namespace autoplay;
using silk::Vector2;
using silk::Vector3;

// What a player learns of the game's rhythm.
// A shot leaves the hand 0.8 s after its tap, so a tap that has not made the hero shoot by this time
// was not taken.
constexpr double kShotGiveUp = 1.2;
constexpr double kSecondEndActs = 1.15;    // from the tap to the web tying what its ends hit
constexpr double kWebHolds = 5.5;          // a caught enemy breaks free about this long after the web
constexpr double kRingFills = 3.0;         // an armed enemy's ring, empty to full
constexpr double kSettled = 0.85;          // after a swing or a jump the hero stands still this long first
constexpr double kJumpStarts = 0.3;        // the evade jump leaves the ground a moment after the tap
constexpr float kReach = 2.0f;             // a walker this close punches
constexpr float kInPlay = 13.0f;           // enemies nearer than this (along the ground) are the point's
constexpr float kBody = 0.45f;             // a web passing closer than this to an enemy's axis hits it
constexpr double kGiveUpSeconds = 300;
constexpr double kSeesCrosshair = 0.4;     // from the crosshair showing to the tap on it

struct Tracked {
    Vector3 at;
    double seenAt = -1;
    float speed = 0;       // along the ground, smoothed
    bool moved = false;    // ever seen walking
    double caughtSince = -1;
    float fill = 0;
    double fillAt = -1;
    float fillRate = 0;    // ring fill per second while aiming
    double doomedUntil = -1;  // a finished web is on its way to tie it
    bool down = false;
};

// One enemy as the player sees it this moment.
struct Sight {
    EnemyWebFighting* enemy;
    Vector3 feet, chest;
    bool caught, armed;
    float threat;  // seconds until it hurts, roughly
    std::optional<Vector2> tapAt;  // where a tap reaches its body, in canvas units
};

// The player's memory of one visit to a level scene.
struct Memory {
    std::unordered_map<const silk::GameObject*, Tracked> tracked;
    Vector3 heroAt;
    double heroStillSince = -1e9;  // the first point is fought from the first moment
    double evadeTapAt = -1e9;
    // A shot tap waiting to show in the hand: which end it launches (0 none, 1, 2), and when.
    int pendingEnd = 0;
    double pendingAt = -1;
    bool travelling = false;
    double crosshairSince = -1;
    int point = 0;
    bool announcedEnd = false;
};

// --- The hand --------------------------------------------------------------------------------------

enum Hand { Empty, FirstFlying, FirstStuck, Complete, NoWeb };

Hand handOf(const CharacterShootingWebFighting& hero, silk::GameObject** stuckTo) {
    *stuckTo = nullptr;
    const WebShooter* shooter = hero.webShooter.get();
    const WebProjectile* first = shooter ? shooter->webProjectile1.get() : nullptr;
    const WebProjectile* second = shooter ? shooter->webProjectile2.get() : nullptr;
    if (!first || !second) return NoWeb;
    if (shown(&second->gameObject())) return Complete;
    const silk::Transform* holder = first->transform().parent();
    if (holder == &shooter->transform() || holder == shooter->transform().parent()) return Empty;
    if (!holder) return FirstFlying;
    *stuckTo = &holder->gameObject();
    return FirstStuck;
}

// --- Looking ---------------------------------------------------------------------------------------

struct Eyes {
    silk::World& world;
    const silk::CameraComponent& camera;
};

float groundDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The distance from point p to the segment a-b.
float segmentDistance(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(Vector3::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Vector3::distance(p, a + ab * t);
}

// Whether a web from `from` to `to` passes through the body of `e` (its axis from the feet up 1.8 m).
bool passesThrough(Vector3 from, Vector3 to, const Sight& e) {
    for (float h = 0.3f; h <= 1.65f; h += 0.45f)
        if (segmentDistance(e.feet + Vector3{0, h, 0}, from, to) < kBody) return true;
    return false;
}

// Everyone the player is fighting now: alive, not a boss, in front of the hero at this point.
std::vector<Sight> look(silk::World& world, Autoplay& player, Memory& memory, const Vector3 hero, double now) {
    std::vector<Sight> out;
    for (EnemyWebFighting* e : world.findObjectsOfType<EnemyWebFighting>()) {
        if (e->isBoss()) continue;
        const silk::Animator* figure = e->animator.get();
        if (figure && !figure->isActiveAndEnabled()) {  // lying as a ragdoll
            auto seen = memory.tracked.find(&e->gameObject());
            if (seen != memory.tracked.end() && !seen->second.down) {
                seen->second.down = true;
                silk::log::info("autoplay: ", e->gameObject().path(), " is down");
            }
            continue;
        }
        const Vector3 feet = e->transform().position();
        if (groundDistance(feet, hero) > kInPlay || feet.z < hero.z - 1.0f) continue;
        Tracked& t = memory.tracked[&e->gameObject()];
        if (now < t.doomedUntil || webfight_autoplay::propThrownAt(world, player, *e)) continue;  // a web or a prop is on its way
        const double dt = t.seenAt >= 0 ? now - t.seenAt : 0;
        if (dt > 0) {
            const float step = groundDistance(feet, t.at) / static_cast<float>(dt);
            t.speed = t.speed * 0.5f + step * 0.5f;
            if (step > 0.05f) t.moved = true;
        }
        t.at = feet;
        t.seenAt = now;

        Sight s{e, feet, feet + Vector3{0, 1.3f, 0}, false, false, 99, std::nullopt};
        if (const silk::GameObject* web = e->web.get()) s.chest = web->transform().position();
        s.caught = shown(e->web);
        if (s.caught && t.caughtSince < 0) t.caughtSince = now;
        if (!s.caught) t.caughtSince = -1;
        const double held = s.caught ? std::max(0.0, t.caughtSince + kWebHolds - now) : 0.0;

        const silk::ui::Image* ring = e->_shootMarker.get();
        s.armed = ring && shown(&ring->gameObject());
        if (s.armed) {
            const float fill = ring->fillAmount();
            if (t.fillAt >= 0 && now > t.fillAt && fill > t.fill) t.fillRate = (fill - t.fill) / static_cast<float>(now - t.fillAt);
            t.fill = fill;
            t.fillAt = now;
            const float rate = t.fillRate > 0 ? t.fillRate : static_cast<float>(1.0 / kRingFills);
            s.threat = static_cast<float>(held) + (1.0f - fill) / rate;
        } else if (t.moved) {
            const float speed = std::max(t.speed, 0.5f);
            s.threat = static_cast<float>(held) + std::max(0.0f, groundDistance(feet, hero) - kReach) / speed;
        } else {
            s.threat = 90.0f + groundDistance(feet, hero) * 0.1f;  // a stander: no hurry
        }
        out.push_back(s);
    }
    std::sort(out.begin(), out.end(), [](const Sight& a, const Sight& b) { return a.threat < b.threat; });
    return out;
}

std::string describeEnemy(const Sight& s) { return s.enemy->gameObject().path(); }

// Where a tap reaches the first of the world points given that is on the screen and free of the
// interface, in canvas units.
std::optional<Vector2> tapPoint(const Eyes& eyes, std::initializer_list<Vector3> points) {
    for (const Vector3& p : points) {
        Vector2 canvas, pixels;
        if (projectToCanvas(eyes.world, p, canvas, &pixels) && !overUi(eyes.world, pixels)) return canvas;
    }
    return std::nullopt;
}

// Whether a tap at the screen point of `at` would land on `e` first (as the camera sees it).
bool screenBlockedBy(const Eyes& eyes, Vector3 at, const Sight& e) {
    const Vector3 eye = eyes.camera.transform().position();
    return passesThrough(eye, at, e);
}

// Where to tap a patch of ground next to `a`, clear of it both from the hand and from the camera.
std::optional<Vector2> groundBeside(const Eyes& eyes, const Sight& a, Vector3 hand, const std::vector<Sight>& all) {
    const float in = a.feet.x > hand.x ? -1.0f : 1.0f;  // towards the hero's side of the lane
    const Vector3 offsets[] = {{in * 1.3f, 0, -1.2f}, {in * 1.6f, 0, 0.2f}, {0, 0, -2.2f}, {-in * 1.3f, 0, -1.4f}};
    for (const Vector3& o : offsets) {
        const Vector3 spot = a.feet + o + Vector3{0, 0.02f, 0};
        bool clear = true;
        for (const Sight& s : all)
            if (passesThrough(hand, spot, s) || screenBlockedBy(eyes, spot, s) || groundDistance(spot, s.feet) < 0.7f)
                clear = false;
        if (!clear) continue;
        if (std::optional<Vector2> at = tapPoint(eyes, {spot})) return at;
    }
    return std::nullopt;
}

// --- Perceive --------------------------------------------------------------------------------------

// What the player sees of the fight at this moment.
struct View {
    double now;
    CharacterShootingWebFighting* hero;
    Eyes eyes;
    Vector3 heroAt;
    std::vector<Sight> enemies;  // the ones it fights, the most urgent first
    bool evadeHint;              // a shot is coming
    // The way on to the next point, and where it shows (pixels).
    const JumpCrosshair* crosshair;
    bool crosshairOnScreen;
    Vector2 crosshairPixels;
    Hand hand;
    silk::GameObject* stuckTo;   // what the first end holds
    Vector3 secondFrom;               // where the second end leaves the hand
};

// Null while there is no hero or no camera to see him by. Notes what the player follows from moment
// to moment: whether the hero stands still, how each enemy moves and aims.
std::optional<View> perceive(silk::World& world, Autoplay& player, Memory& m, double now) {
    CharacterShootingWebFighting* hero = world.findObjectOfType<CharacterShootingWebFighting>();
    const silk::CameraComponent* camera = silk::CameraComponent::findMain(world);
    if (!hero || !camera) return std::nullopt;
    View v{now, hero, Eyes{world, *camera}, hero->transform().position(), {}, false, nullptr, false, {}, Empty, nullptr, {}};
    if (Vector3::distance(v.heroAt, m.heroAt) > 0.001f) m.heroStillSince = now;
    m.heroAt = v.heroAt;
    v.enemies = look(world, player, m, v.heroAt, now);
    for (Sight& s : v.enemies)
        s.tapAt = tapPoint(v.eyes, {s.chest, s.feet + Vector3{0, 0.95f, 0}, s.feet + Vector3{0, 1.55f, 0}});

    const EnemiesTipsManager* tips = world.findObjectOfType<EnemiesTipsManager>();
    v.evadeHint = tips && shown(tips->tipEvade);
    for (const JumpCrosshair* crosshair : world.findObjectsOfType<JumpCrosshair>()) {
        v.crosshair = crosshair;
        v.crosshairOnScreen = project(world, crosshair->transform().position(), v.crosshairPixels);
        break;
    }
    v.hand = handOf(*hero, &v.stuckTo);
    const WebShooter* shooter = hero->webShooter.get();
    const WebProjectile* second = shooter ? shooter->webProjectile2.get() : nullptr;
    v.secondFrom = second ? second->transform().position() : v.heroAt + Vector3{0, 1.3f, 0};
    return v;
}

// The end of the level, once, for the run's log: won (which screen is up) or lost at which point.
void announceEnd(silk::World& world, const std::string& name, Memory& m) {
    const WinLoseManagerWebFighting* flow = world.findObjectOfType<WinLoseManagerWebFighting>();
    if (!flow) return;
    const silk::GameObject* win = flow->_winScreen.get();
    const auto* refs = win ? win->getComponent<ChestsScreenReferences>() : nullptr;
    const bool won = shown(win) || (refs && shown(refs->chestsScreen));
    const bool lost = shown(flow->_loseScreen);
    if ((won || lost) && !m.announcedEnd)
        silk::log::info("autoplay: ", name, won ? " won: the " : " lost at point ", won ? (shown(win) ? "win" : "chests") : "",
                        won ? " screen is up" : std::to_string(m.point + 1));
    m.announcedEnd = won || lost;
}

// --- Plan ------------------------------------------------------------------------------------------

// The one thing the player does next.
struct Plan {
    enum Kind {
        Watch,   // nothing to do: a frame passes
        Evade,   // a tap anywhere: the hero jumps the shot
        Lost,    // the crosshair is off the screen: the level cannot be played on
        Swing,   // a tap on the crosshair (beside it, when it is under the interface)
        Fight,   // the boss and the props first, then the web below
    } kind = Watch;
    enum Web {
        Hold,    // nothing to web
        Choose,  // choose on the selector the web `target` needs
        Shoot,   // an end of the web on `target`
        Ground,  // the second end on the ground beside `target`, which the first holds
    } web = Hold;
    const Sight* target = nullptr;
    const char* what = "";                       // for the log
    const EnemyWebFighting* alsoFalls = nullptr; // tied by the same web
    std::optional<Vector2> tapAt;                // canvas units
    bool beside = false;                         // Swing: the crosshair is under the interface

    Plan(Kind k = Watch) : kind(k) {}
    Plan(Web w, const Sight* t, const char* what, const EnemyWebFighting* alsoFalls = nullptr, std::optional<Vector2> at = {})
        : kind(Fight), web(w), target(t), what(what), alsoFalls(alsoFalls), tapAt(at) {}
};

// Where the web goes: the part of the plan once the hero stands at a point and may shoot.
Plan planWeb(const silk::World& world, const View& v) {
    const Plan fight{Plan::Fight};
    auto shoot = [&](const Sight& s, const char* what, const EnemyWebFighting* alsoFalls = nullptr) -> std::optional<Plan> {
        // A marked enemy falls only to its own web: that one is chosen on the selector first.
        if (v.hand != FirstStuck && webfight_autoplay::needsWebChosen(world, *v.hero, *s.enemy))
            return Plan{Plan::Choose, &s, what};
        if (!s.tapAt) return std::nullopt;
        return Plan{Plan::Shoot, &s, what, alsoFalls, s.tapAt};
    };
    // Whether `other` stands in the way of a web at `target`, from the hand or as the camera sees it.
    auto inTheWay = [&](const Sight& target, const Sight& other) {
        return passesThrough(v.secondFrom, target.chest, other) || screenBlockedBy(v.eyes, target.chest, other);
    };
    auto clearOfAll = [&](const Sight& target, const EnemyWebFighting* besides) {
        for (const Sight& o : v.enemies)
            if (o.enemy != target.enemy && o.enemy != besides && inTheWay(target, o)) return false;
        return true;
    };

    if (v.hand == FirstStuck) {
        EnemyWebFighting* held = v.stuckTo ? EnemyWebFighting::of(*v.stuckTo) : nullptr;
        const Sight* first = nullptr;
        for (const Sight& s : v.enemies)
            if (s.enemy == held) first = &s;
        if (!first) {
            // The end missed and stuck to the ground or a wall: tie the most urgent enemy to it.
            for (const Sight& s : v.enemies)
                if (auto p = shoot(s, "ties to the first end")) return *p;
            return fight;
        }
        // Another enemy the second end can reach without passing through the first: the web ties
        // both. Better one with nobody in the way, so that it is the one that falls.
        for (int pass = 0; pass < 2; ++pass)
            for (const Sight& s : v.enemies) {
                if (s.enemy == held || inTheWay(s, *first) || (pass == 0 && !clearOfAll(s, held))) continue;
                if (auto p = shoot(s, "ties it to", held)) return *p;
            }
        if (std::optional<Vector2> spot = groundBeside(v.eyes, *first, v.secondFrom, v.enemies))
            return Plan{Plan::Ground, first, "ties to the ground", nullptr, spot};
        return fight;
    }
    // A new web: its first end on whoever hurts first and is not held yet, with nobody in the way;
    // else whoever hurts first; else on whoever breaks free first.
    for (int pass = 0; pass < 3; ++pass)
        for (const Sight& s : v.enemies)
            if (s.caught == (pass == 2) && (pass > 0 || clearOfAll(s, nullptr)))
                if (auto p = shoot(s, "webs")) return *p;
    return fight;
}

// What to do, from what is seen and what the player has followed so far. It queues nothing; it moves
// on what the player believes (since when the crosshair shows, that the hero has landed at the next
// point, that a shot tapped for is out or will not come).
Plan plan(const silk::World& world, const View& v, Memory& m) {
    const double now = v.now;
    if (v.evadeHint) return {Plan::Evade};

    if (v.crosshair) {
        if (!v.crosshairOnScreen) return {Plan::Lost};
        if (m.crosshairSince < 0) m.crosshairSince = now;
        if (now - m.crosshairSince < kSeesCrosshair) return {Plan::Watch};
        Plan swing{Plan::Swing};
        // A crosshair under the interface is a level to fix; the swing still starts from a tap beside it.
        if (overUi(v.eyes.world, v.crosshairPixels)) {
            swing.beside = true;
            swing.tapAt = tapPoint(v.eyes, {v.crosshair->transform().position() - Vector3{0, 1.5f, 0}});
        }
        return swing;
    }
    m.crosshairSince = -1;
    if (m.travelling && now - m.heroStillSince > kSettled) {
        m.travelling = false;
        ++m.point;
    }

    // The hero is in the air or just down from it.
    const bool settled = now - m.heroStillSince > kSettled && now - m.evadeTapAt > kJumpStarts + kSettled;
    if (m.travelling || !settled || now - m.evadeTapAt < kJumpStarts) return {Plan::Watch};

    if (m.pendingEnd) {
        const bool out = m.pendingEnd == 1 ? v.hand == FirstFlying || v.hand == FirstStuck : v.hand == Complete;
        if (!out && now - m.pendingAt < kShotGiveUp) return {Plan::Watch};
        m.pendingEnd = 0;
    }
    if (v.hand == FirstFlying || v.hand == NoWeb || v.enemies.empty()) return {Plan::Fight};
    return planWeb(world, v);
}

// --- Act -------------------------------------------------------------------------------------------

void remember(const char* what, const std::string& who) { silk::log::info("autoplay: ", what, " ", who); }

Verdict act(silk::World& world, Autoplay& player, const View& v, const Plan& p, Memory& m) {
    const double now = v.now;
    switch (p.kind) {
    case Plan::Watch:
        return frames(player, 1);
    case Plan::Evade:
        if (now - m.evadeTapAt > 0.1) remember("evades at point", std::to_string(m.point + 1));
        tapAt(player, {540, 700});
        m.evadeTapAt = now;
        m.pendingEnd = 0;
        return Verdict::Continue;
    case Plan::Lost:
        player.fail("the crosshair " + v.crosshair->gameObject().path() + " is off the screen");
        return Verdict::Failed;
    case Plan::Swing:
        if (auto verdict = webfight_autoplay::playSelectorAdvertisement(world, player)) return *verdict;
        if (p.beside) {
            if (!m.travelling) silk::log::error("autoplay: the crosshair ", v.crosshair->gameObject().path(), " is under the interface");
            if (p.tapAt) tapAt(player, *p.tapAt);
        } else {
            tapWorld(player, v.crosshair->gameObject());
        }
        if (!m.travelling) remember("swings to", v.crosshair->gameObject().path());
        m.travelling = true;
        m.pendingEnd = 0;
        return Verdict::Continue;
    case Plan::Fight:
        break;
    }

    // The boss (which `look` leaves out), and props to pull and throw.
    if (auto verdict = webfight_autoplay::playBossAndProps(world, player)) return *verdict;
    // The web on its way will bring these down; the next one goes elsewhere.
    auto doom = [&](const EnemyWebFighting* e) {
        if (e) m.tracked[&e->gameObject()].doomedUntil = now + kSecondEndActs;
    };
    auto tapped = [&](int end) {
        m.pendingEnd = end;
        m.pendingAt = now;
    };
    switch (p.web) {
    case Plan::Hold:
        return frames(player, 1);
    case Plan::Choose:
        return webfight_autoplay::chooseWebFor(world, player, *v.hero, *p.target->enemy);
    case Plan::Shoot:
        tapAt(player, *p.tapAt);
        remember(p.what, describeEnemy(*p.target));
        tapped(v.hand == FirstStuck ? 2 : 1);
        if (v.hand == FirstStuck) {
            doom(p.target->enemy);
            doom(p.alsoFalls);
        }
        return Verdict::Continue;
    case Plan::Ground:
        tapAt(player, *p.tapAt);
        remember(p.what, describeEnemy(*p.target));
        doom(p.target->enemy);
        tapped(2);
        return Verdict::Continue;
    }
    return frames(player, 1);
}

// --- The driver ------------------------------------------------------------------------------------

Verdict fight(silk::World& world, Autoplay& player) {
    Memory& m = player.memory<Memory>();
    const double now = world.clock().unscaledTime;
    const silk::Scene* scene = world.activeScene();
    const std::string name = scene ? scene->name() : std::string();
    if (player.secondsInScene() > kGiveUpSeconds) {
        player.fail(name + " is still not won after " + std::to_string(static_cast<int>(kGiveUpSeconds)) + " s");
        return Verdict::Failed;
    }
    announceEnd(world, name, m);
    // The end of the level: the screens after it are the screens' player's.
    if (auto verdict = screens_autoplay::play(world, player)) return *verdict;
    if (auto verdict = webfight_autoplay::playScreensBeforeFight(world, player)) return *verdict;

    const std::optional<View> view = perceive(world, player, m, now);
    if (!view) return frames(player, 1);
    const Plan next = plan(world, *view, m);
    return act(world, player, *view, next, m);
}

}  // namespace

AUTOPLAY_DRIVER(ConfigWebFighting, fight);
