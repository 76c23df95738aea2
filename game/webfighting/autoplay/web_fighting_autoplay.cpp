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
// Bosses, props and crates, the elemental-web selector and the screens before play are the part of
// web_fighting_autoplay_boss.h, which this player asks at the points marked there.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/core/autoplay.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/screens_autoplay.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/enemies_tips_manager.h"
#include "game/webfighting/enemies/enemy_web_fighting.h"
#include "game/webfighting/flow/jump_crosshair.h"
#include "game/webfighting/webs/web_projectile.h"
#include "game/webfighting/autoplay/web_fighting_autoplay_boss.h"
#include "game/webfighting/webs/web_shooter.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"

namespace {

using silk::Vector2;
using silk::Vector3;
using Verdict = Autoplay::Verdict;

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
};

// The player's memory of one visit to a level scene.
struct Memory {
    double sceneStart = -1;
    const silk::Scene* scene = nullptr;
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

Memory memory;

bool shown(const silk::GameObject* o) { return o && o->activeInHierarchy(); }
bool shown(const silk::Ref<silk::GameObject>& o) { return shown(o.get()); }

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
    silk::CameraComponent* camera;
    Vector2 screen;

    // Where a world point is on the screen, in canvas units; false when off the screen or behind.
    bool project(Vector3 at, Vector2& canvas, Vector2* pixels = nullptr) const {
        const Vector3 p = camera->worldToScreenPoint(at);
        if (p.z <= camera->nearClip) return false;
        const silk::Rect view = camera->view().pixelRect(screen);
        if (!view.contains({p.x, p.y})) return false;
        if (pixels) *pixels = {p.x, p.y};
        canvas = {p.x * silk::ScriptRunner::kCanvasWidth / screen.x, p.y * silk::ScriptRunner::kCanvasHeight / screen.y};
        return true;
    }
    bool overUi(Vector2 pixels) const {
        silk::ui::UiSystem* ui = silk::ui::UiSystem::find(world);
        return ui && ui->isOverUi(pixels);
    }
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
std::vector<Sight> look(silk::World& world, const Autoplay& player, const Vector3 hero, double now) {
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
        if (now < t.doomedUntil || webfight_autoplay::spokenFor(world, player, *e)) continue;  // a web or a prop is on its way
        const double dt = t.seenAt >= 0 ? now - t.seenAt : 0;
        if (dt > 0) {
            const float step = groundDistance(feet, t.at) / static_cast<float>(dt);
            t.speed = t.speed * 0.5f + step * 0.5f;
            if (step > 0.05f) t.moved = true;
        }
        t.at = feet;
        t.seenAt = now;

        Sight s{e, feet, feet + Vector3{0, 1.3f, 0}, false, false, 99};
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

// --- Acting ----------------------------------------------------------------------------------------

void tapCanvas(Autoplay& player, Vector2 c) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.1f %.1f", c.x, c.y);
    player.command(line);
}

// Taps a world point if it is on the screen and free of interface; tries the nearby points given.
bool tapWorld(Autoplay& player, const Eyes& eyes, std::initializer_list<Vector3> points) {
    for (const Vector3& p : points) {
        Vector2 canvas, pixels;
        if (!eyes.project(p, canvas, &pixels) || eyes.overUi(pixels)) continue;
        tapCanvas(player, canvas);
        return true;
    }
    return false;
}

bool tapEnemy(Autoplay& player, const Eyes& eyes, const Sight& s) {
    return tapWorld(player, eyes, {s.chest, s.feet + Vector3{0, 0.95f, 0}, s.feet + Vector3{0, 1.55f, 0}});
}

// Whether a tap at the screen point of `at` would land on `e` first (as the camera sees it).
bool screenBlockedBy(const Eyes& eyes, Vector3 at, const Sight& e) {
    const Vector3 eye = eyes.camera->transform().position();
    return passesThrough(eye, at, e);
}

// A patch of ground next to `a`, clear of it both from the hand and from the camera.
bool tieToGround(Autoplay& player, const Eyes& eyes, const Sight& a, Vector3 hand, const std::vector<Sight>& all) {
    const float in = a.feet.x > hand.x ? -1.0f : 1.0f;  // towards the hero's side of the lane
    const Vector3 offsets[] = {{in * 1.3f, 0, -1.2f}, {in * 1.6f, 0, 0.2f}, {0, 0, -2.2f}, {-in * 1.3f, 0, -1.4f}};
    for (const Vector3& o : offsets) {
        const Vector3 spot = a.feet + o + Vector3{0, 0.02f, 0};
        bool clear = true;
        for (const Sight& s : all)
            if (passesThrough(hand, spot, s) || screenBlockedBy(eyes, spot, s) || groundDistance(spot, s.feet) < 0.7f)
                clear = false;
        if (clear && tapWorld(player, eyes, {spot})) return true;
    }
    return false;
}

// --- The driver ------------------------------------------------------------------------------------

void remember(const char* what, const std::string& who) { silk::log::info("autoplay: ", what, " ", who); }

Verdict fight(silk::World& world, Autoplay& player) {
    const double now = world.clock().unscaledTime;
    const silk::Scene* scene = world.activeScene();
    const double sceneStart = now - player.secondsInScene();
    if (scene != memory.scene || std::abs(sceneStart - memory.sceneStart) > 1e-6) {
        memory = Memory{};
        memory.scene = scene;
        memory.sceneStart = sceneStart;
    }
    const std::string name = scene ? scene->name() : std::string();
    if (player.secondsInScene() > kGiveUpSeconds) {
        player.fail(name + " is still not won after " + std::to_string(static_cast<int>(kGiveUpSeconds)) + " s");
        return Verdict::Failed;
    }

    // The end of the level: the screens after it are the screens' player's.
    if (const WinLoseManagerWebFighting* flow = world.findObjectOfType<WinLoseManagerWebFighting>()) {
        const silk::GameObject* win = flow->_winScreen.get();
        const auto* refs = win ? win->getComponent<ChestsScreenReferences>() : nullptr;
        const bool won = shown(win) || (refs && shown(refs->chestsScreen));
        const bool lost = shown(flow->_loseScreen);
        if ((won || lost) && !memory.announcedEnd)
            silk::log::info("autoplay: ", name, won ? " won: the " : " lost at point ", won ? (shown(win) ? "win" : "chests") : "",
                            won ? " screen is up" : std::to_string(memory.point + 1));
        memory.announcedEnd = won || lost;
    }
    if (auto verdict = screens_autoplay::play(world, player)) return *verdict;
    // The new-skill screen and the start screen before play: webfight_autoplay (bosses, props, webs).
    if (auto verdict = webfight_autoplay::playNewSkill(world, player)) return *verdict;

    CharacterShootingWebFighting* hero = world.findObjectOfType<CharacterShootingWebFighting>();
    silk::CameraComponent* camera = silk::RenderSystem::of(world).mainCamera();
    if (!hero || !camera) {
        player.command("frames 1");
        return Verdict::Continue;
    }
    const Eyes eyes{world, camera, silk::RenderSystem::of(world).screenSize()};
    const Vector3 heroAt = hero->transform().position();
    if (Vector3::distance(heroAt, memory.heroAt) > 0.001f) memory.heroStillSince = now;
    memory.heroAt = heroAt;
    std::vector<Sight> enemies = look(world, player, heroAt, now);

    // A shot is coming: jump.
    const EnemiesTipsManager* tips = world.findObjectOfType<EnemiesTipsManager>();
    if (tips && shown(tips->tipEvade)) {
        if (now - memory.evadeTapAt > 0.1) remember("evades at point", std::to_string(memory.point + 1));
        player.command("tap 540 700");
        memory.evadeTapAt = now;
        memory.pendingEnd = 0;
        return Verdict::Continue;
    }

    // The way on to the next point.
    for (JumpCrosshair* crosshair : world.findObjectsOfType<JumpCrosshair>()) {
        Vector2 canvas, pixels;
        if (!eyes.project(crosshair->transform().position(), canvas, &pixels)) {
            player.fail("the crosshair " + crosshair->gameObject().path() + " is off the screen");
            return Verdict::Failed;
        }
        if (memory.crosshairSince < 0) memory.crosshairSince = now;
        if (now - memory.crosshairSince < kSeesCrosshair) {
            player.command("frames 1");
            return Verdict::Continue;
        }
        if (auto verdict = webfight_autoplay::playBetweenPoints(world, player)) return *verdict;
        // A crosshair under the interface is a level to fix; the swing still starts from a tap beside it.
        if (eyes.overUi(pixels)) {
            if (!memory.travelling) silk::log::error("autoplay: the crosshair ", crosshair->gameObject().path(), " is under the interface");
            tapWorld(player, eyes, {crosshair->transform().position() - Vector3{0, 1.5f, 0}});
        } else {
            player.command("tap-world " + crosshair->gameObject().path());
        }
        if (!memory.travelling) remember("swings to", crosshair->gameObject().path());
        memory.travelling = true;
        memory.pendingEnd = 0;
        return Verdict::Continue;
    }
    memory.crosshairSince = -1;
    if (memory.travelling && now - memory.heroStillSince > kSettled) {
        memory.travelling = false;
        ++memory.point;
    }

    // The hero is in the air or just down from it.
    const bool settled = now - memory.heroStillSince > kSettled && now - memory.evadeTapAt > kJumpStarts + kSettled;
    if (memory.travelling || !settled || now - memory.evadeTapAt < kJumpStarts) {
        player.command("frames 1");
        return Verdict::Continue;
    }

    silk::GameObject* stuckTo = nullptr;
    const Hand hand = handOf(*hero, &stuckTo);
    if (memory.pendingEnd) {
        const bool out = memory.pendingEnd == 1 ? hand == FirstFlying || hand == FirstStuck : hand == Complete;
        if (!out && now - memory.pendingAt < kShotGiveUp) {
            player.command("frames 1");
            return Verdict::Continue;
        }
        memory.pendingEnd = 0;
    }
    // The boss (which `look` leaves out), and props to pull and throw.
    if (auto verdict = webfight_autoplay::playSpecial(world, player)) return *verdict;
    if (hand == FirstFlying || hand == NoWeb || enemies.empty()) {
        player.command("frames 1");
        return Verdict::Continue;
    }

    // The web on its way will bring these down; the next one goes elsewhere.
    auto doom = [&](const EnemyWebFighting* e) {
        if (e) memory.tracked[&e->gameObject()].doomedUntil = now + kSecondEndActs;
    };
    auto tapped = [&](int end) {
        memory.pendingEnd = end;
        memory.pendingAt = now;
    };
    auto shoot = [&](const Sight& s, const char* what, const EnemyWebFighting* alsoFalls = nullptr) {
        // A marked enemy falls only to its own web: that one is chosen on the selector first.
        if (hand != FirstStuck && webfight_autoplay::chooseWebFor(world, player, *hero, *s.enemy)) return true;
        if (!tapEnemy(player, eyes, s)) return false;
        remember(what, describeEnemy(s));
        tapped(hand == FirstStuck ? 2 : 1);
        if (hand == FirstStuck) {
            doom(s.enemy);
            doom(alsoFalls);
        }
        return true;
    };
    const WebShooter* shooter = hero->webShooter.get();
    const WebProjectile* second = shooter ? shooter->webProjectile2.get() : nullptr;
    const Vector3 from = second ? second->transform().position() : heroAt + Vector3{0, 1.3f, 0};
    // Whether `other` stands in the way of a web at `target`, from the hand or as the camera sees it.
    auto inTheWay = [&](const Sight& target, const Sight& other) {
        return passesThrough(from, target.chest, other) || screenBlockedBy(eyes, target.chest, other);
    };
    auto clearOfAll = [&](const Sight& target, const EnemyWebFighting* besides) {
        for (const Sight& o : enemies)
            if (o.enemy != target.enemy && o.enemy != besides && inTheWay(target, o)) return false;
        return true;
    };

    if (hand == FirstStuck) {
        EnemyWebFighting* held = stuckTo ? EnemyWebFighting::of(*stuckTo) : nullptr;
        const Sight* first = nullptr;
        for (const Sight& s : enemies)
            if (s.enemy == held) first = &s;
        if (!first) {
            // The end missed and stuck to the ground or a wall: tie the most urgent enemy to it.
            for (const Sight& s : enemies)
                if (shoot(s, "ties to the first end")) return Verdict::Continue;
        } else {
            // Another enemy the second end can reach without passing through the first: the web ties
            // both. Better one with nobody in the way, so that it is the one that falls.
            for (int pass = 0; pass < 2; ++pass)
                for (const Sight& s : enemies) {
                    if (s.enemy == held || inTheWay(s, *first) || (pass == 0 && !clearOfAll(s, held))) continue;
                    if (shoot(s, "ties it to", held)) return Verdict::Continue;
                }
            if (tieToGround(player, eyes, *first, from, enemies)) {
                remember("ties to the ground", describeEnemy(*first));
                doom(held);
                tapped(2);
                return Verdict::Continue;
            }
        }
    } else {
        // A new web: its first end on whoever hurts first and is not held yet, with nobody in the way;
        // else whoever hurts first; else on whoever breaks free first.
        for (int pass = 0; pass < 3; ++pass)
            for (const Sight& s : enemies)
                if (s.caught == (pass == 2) && (pass > 0 || clearOfAll(s, nullptr)) && shoot(s, "webs"))
                    return Verdict::Continue;
    }
    player.command("frames 1");
    return Verdict::Continue;
}

}  // namespace

AUTOPLAY_DRIVER(ConfigWebFighting, fight);
