#include "game/webfighting/autoplay/props_boss_and_selector_autoplay.h"

#include "engine/app/desktop_overlay.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/render/components/camera_component.h"
#include "game/core/autoplay_toolkit.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/platform/rewarded_button.h"
#include "game/screens/screens_autoplay.h"
#include "game/screens/start_screen.h"
#include "game/webfighting/enemies/boss_web_fighting.h"
#include "game/webfighting/props/box.h"
#include "game/webfighting/hero/character_moving_web_fighting.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/elemental_web_element.h"
#include "game/webfighting/interface/elemental_web_list.h"
#include "game/webfighting/flow/game_point.h"
#include "game/webfighting/interface/new_skill.h"
#include "game/webfighting/props/prop.h"
#include "game/webfighting/interface/web_element_tutor.h"

namespace webfight_autoplay {

namespace {

using namespace autoplay;

// A prop this far from the hero is at hand; further ones belong to a later point.
constexpr float kReach = 7.0f;
// Enemies this close to where an exploding crate lands go down with it.
constexpr float kBlastReach = 4.5f;
constexpr float kRayLength = 100;
// From the tap that picks a thrown prop's target to the prop being there: the turn, the carry, the flight.
constexpr double kThrowLands = 2.6;

// What the player remembers of one visit of a level scene.
struct Visit {
    bool newSkillAdTried = false;
    bool tutorRead = false;
    bool selectorAdTried = false;
    bool throwTapped = false;        // the prop on the web has its target
    silk::Ref<silk::GameObject> pulled;  // the prop last pulled
    silk::Ref<EnemyWebFighting> thrownAt;  // whom it is on its way to, and since when (game time)
    double thrownSince = -1;
};

bool adShowing(const silk::World& world) {
    const silk::DesktopOverlay* overlay = silk::DesktopOverlay::find(world);
    return overlay && overlay->advertisementShown();
}

// Where the body of an enemy or boss is: its web sits on the chest.
silk::Vector3 bodyOf(const EnemyWebFighting& e) {
    if (const silk::GameObject* cover = e.web.get()) return cover->transform().position();
    return e.transform().position() + silk::Vector3{0, 1.1f, 0};
}

// The middle of a prop: its origin is on the floor.
silk::Vector3 middleOf(const silk::GameObject& prop) { return prop.transform().position() + silk::Vector3{0, 0.45f, 0}; }

// Where a tap on world point `at` goes, in canvas units (and pixels): false when it is off the screen or
// under the interface (the selector, a banner), where a tap would not reach the scene.
bool tapPoint(silk::World& world, silk::Vector3 at, silk::Vector2& canvas, silk::Vector2* pixels = nullptr) {
    silk::Vector2 px;
    if (!projectToCanvas(world, at, canvas, &px) || overUi(world, px)) return false;
    if (pixels) *pixels = px;
    return true;
}

// Whether a tap at screen pixel `at` would reach `expect` (or a part of it) first: a ragdoll flying
// past or a crate in the way would take the web instead.
bool clearLine(silk::World& world, silk::Vector2 at, const silk::GameObject& expect) {
    const silk::CameraComponent* camera = silk::CameraComponent::findMain(world);
    const CharacterShootingWebFighting* hero = world.findObjectOfType<CharacterShootingWebFighting>();
    if (!camera || !hero) return false;
    const silk::Ray ray = camera->screenPointToRay(at);
    silk::RayHit hit;
    if (!silk::Physics::raycast(ray.origin, ray.direction, kRayLength, hero->_webShootLayerMask, hit)) return false;
    for (const silk::Transform* t = &hit.transform(); t; t = t->parent())
        if (&t->gameObject() == &expect) return true;
    return false;
}

// A tap on `at` when nothing stands between it and `expect`.
bool tapOn(silk::World& world, Autoplay& player, silk::Vector3 at, const silk::GameObject& expect) {
    silk::Vector2 canvas, pixels;
    if (!tapPoint(world, at, canvas, &pixels) || !clearLine(world, pixels, expect)) return false;
    tapAt(player, canvas);
    return true;
}

bool ready(const CharacterShootingWebFighting& hero) { return hero.canShoot && hero.shotCount != 1 && !hero._isPullingProp; }

// --- Elements ----------------------------------------------------------------------------------

ElementalWebElement* entryFor(const ElementalWebList& list, WebElementType type, int& index) {
    for (size_t i = 0; i < list.elementalWebElements.size(); ++i)
        if (ElementalWebElement* entry = list.elementalWebElements[i].get(); entry && entry->webElementType == type) {
            index = static_cast<int>(i);
            return entry;
        }
    return nullptr;
}

// Taps the arrow that brings entry `index` into view; nothing when it is in view already.
std::optional<Verdict> scrollTo(Autoplay& player, const ElementalWebList& list, int index) {
    const int first = list._steps, last = list._steps + ElementalWebList::kFirstOutOfView - 1;
    const silk::GameObject* arrow = index > last ? list._rightArrow.get() : index < first ? list._leftArrow.get() : nullptr;
    if (!arrow) return std::nullopt;
    if (!shown(arrow)) return frames(player, 2);
    tap(player, *arrow);
    return wait(player, "0.3");  // the strip slides for a quarter of a second
}

// The selector's entry of the web a new web at `target` needs, when another must be chosen first.
ElementalWebElement* webToChoose(const silk::World& world, const CharacterShootingWebFighting& hero,
                                 const EnemyWebFighting& target, ElementalWebList*& list, int& index) {
    if (!target._enableWeakness || target.isBoss()) return nullptr;
    const WebElementType wanted = target.webToKillType;
    if (hero.currentWebElement.webElementType == wanted) return nullptr;
    list = world.findObjectOfType<ElementalWebList>();
    ElementalWebElement* entry = list ? entryFor(*list, wanted, index) : nullptr;
    if (!entry || shown(entry->_fgClosed.get())) return nullptr;  // nothing to choose; props may still do
    // Chosen between webs only: a half-shot web is finished first, as it is.
    if (hero.shotCount == 1 || !hero.canShoot) return nullptr;
    return entry;
}

// --- Props -------------------------------------------------------------------------------------

bool propKills(const silk::World& world, const EnemyWebFighting& e) {
    if (!e._enableWeakness || e.webToKillType == WebElementType::Default) return true;
    const GlobalConfig* global = world.findObjectOfType<GlobalConfig>();
    return global && global->propsAndEnemiesKillWeakEnemies;
}

bool exploding(const silk::GameObject& prop) {
    const Box* box = prop.getComponent<Box>();
    return box && box->_fx;
}

// A crate or prop near the hero that has not been used yet, on the screen: the exploding kind when
// `blasts` (kept for knots of enemies), any other kind otherwise.
silk::GameObject* propAtHand(silk::World& world, const CharacterShootingWebFighting& hero, bool blasts) {
    silk::GameObject* best = nullptr;
    float nearest = kReach;
    const silk::Vector3 from = hero.transform().position();
    auto consider = [&](silk::GameObject& g) {
        if (!g.activeInHierarchy() || !g.compareTag("Prop") || exploding(g) != blasts) return;
        const silk::Rigidbody* rb = g.getComponent<silk::Rigidbody>();
        if (!rb || !rb->isKinematic()) return;  // thrown already
        const float d = silk::Vector3::distance(from, g.transform().position());
        silk::Vector2 unused;
        if (d < nearest && tapPoint(world, middleOf(g), unused)) {
            nearest = d;
            best = &g;
        }
    };
    for (Box* box : world.findObjectsOfType<Box>())
        if (!box->isCollisionHandled) consider(box->gameObject());
    for (Prop* prop : world.findObjectsOfType<Prop>()) consider(prop->gameObject());
    return best;
}

// The living enemy with the most living neighbours within a blast, and how many it has.
EnemyWebFighting* knot(const GamePoint& point, int& neighbours) {
    EnemyWebFighting* best = nullptr;
    neighbours = 0;
    for (const auto& a : point.enemies) {
        if (!a || a->isDead || a->isBoss()) continue;
        int n = 0;
        for (const auto& b : point.enemies)
            if (b && b != a && !b->isDead &&
                silk::Vector3::distance(a->transform().position(), b->transform().position()) < kBlastReach)
                ++n;
        if (!best || n > neighbours) {
            best = a.get();
            neighbours = n;
        }
    }
    return best;
}

// Pulling a prop: tap what it is to be thrown at, once.
std::optional<Verdict> aimThrow(silk::World& world, Autoplay& player, CharacterShootingWebFighting& hero,
                                EnemyWebFighting* target) {
    Visit& v = player.memory<Visit>();
    if (v.throwTapped) return wait(player, "0.2");  // on its way
    silk::Vector2 at;
    if (!target || !tapPoint(world, bodyOf(*target), at)) return frames(player, 2);
    v.throwTapped = true;
    v.thrownAt = target;
    v.thrownSince = world.clock().time;
    silk::log::info("autoplay: throws it at ", target->gameObject().path());
    tapAt(player, at);
    return frames(player, 3);
}

std::optional<Verdict> pull(silk::World& world, Autoplay& player, silk::GameObject& prop) {
    if (!tapOn(world, player, middleOf(prop), prop)) return std::nullopt;
    silk::log::info("autoplay: pulls ", prop.path());
    player.memory<Visit>().pulled = &prop;
    return frames(player, 3);
}

// --- The boss ----------------------------------------------------------------------------------

BossWebFighting* livingBoss(const GamePoint& point) {
    for (const auto& e : point.enemies)
        if (e && e->isBoss() && !e->isDead) return static_cast<BossWebFighting*>(e.get());
    return nullptr;
}

bool othersAlive(const GamePoint& point) {
    for (const auto& e : point.enemies)
        if (e && !e->isBoss() && !e->isDead) return true;
    return false;
}

// A guard that still aims would knock the prop off the web with every shot: guards go first.
bool guardAiming(const GamePoint& point) {
    for (const auto& e : point.enemies)
        if (e && e->_enablePistol && !e->isDead && !e->isCatched) return true;
    return false;
}

// A pull and throw takes about this long; a walker that would punch sooner gets a web instead.
constexpr float kPullTakes = 4.5f;

bool walkerClose(const GamePoint& point, const CharacterShootingWebFighting& hero, float attackDistance) {
    for (const auto& e : point.enemies) {
        if (!e || e->isDead || e->isCatched || e->_stay || e->_enablePistol || e->isBoss() || e->_movementSpeed <= 0) continue;
        const float d = silk::Vector3::distance(e->transform().position(), hero.transform().position());
        if ((d - attackDistance) / e->_movementSpeed < kPullTakes) return true;
    }
    return false;
}

// Closer than this the boss is about to punch: whatever hurts it now.
constexpr float kBossTooClose = 4.5f;

std::optional<Verdict> playBoss(silk::World& world, Autoplay& player, CharacterShootingWebFighting& hero, BossWebFighting& boss,
                                const GamePoint& point) {
    if (hero._isPullingProp) return aimThrow(world, player, hero, &boss);
    const bool close = silk::Vector3::distance(boss.transform().position(), hero.transform().position()) < kBossTooClose;
    // A half-shot web (on a guard) is finished the plain way first.
    if ((!close && guardAiming(point)) || hero.shotCount == 1) return std::nullopt;
    if (!ready(hero)) return frames(player, 2);
    // Crates while the boss is still on its way; catching webs once they are gone.
    if (silk::GameObject* crate = propAtHand(world, hero, false))
        if (auto verdict = pull(world, player, *crate)) return verdict;
    if (othersAlive(point)) return std::nullopt;
    if (tapOn(world, player, bodyOf(boss), boss.gameObject())) {
        silk::log::info("autoplay: webs the boss ", boss.gameObject().path());
        return frames(player, 3);
    }
    return frames(player, 2);
}

const GamePoint* heroPoint(const CharacterShootingWebFighting& hero) {
    const auto* moving = hero.gameObject().getComponent<CharacterMovingWebFighting>();
    return moving ? moving->currentGamePoint.get() : nullptr;
}

// The enemy the fight goes for next, for a throw: armed enemies that still aim come first (a web end on one silences it while it is caught), then
// walkers, then whoever stands or is held, the boss last; the nearest of a rank first.
EnemyWebFighting* nextTarget(const CharacterShootingWebFighting& hero) {
    const GamePoint* point = heroPoint(hero);
    if (!point) return nullptr;
    auto rank = [](const EnemyWebFighting& e) {
        if (e.isBoss()) return 3;
        if (e._enablePistol && !e.isCatched) return 0;
        return !e._stay && !e._enablePistol && !e.isCatched ? 1 : 2;
    };
    EnemyWebFighting* best = nullptr;
    float nearest = 0;
    for (const auto& ref : point->enemies) {
        EnemyWebFighting* e = ref.get();
        if (!e || e->isDead) continue;
        const float d = silk::Vector3::distance(e->transform().position(), hero.transform().position());
        if (!best || rank(*e) < rank(*best) || (rank(*e) == rank(*best) && d < nearest)) {
            best = e;
            nearest = d;
        }
    }
    return best;
}

}  // namespace

bool needsWebChosen(const silk::World& world, const CharacterShootingWebFighting& hero, const EnemyWebFighting& target) {
    ElementalWebList* list = nullptr;
    int index = -1;
    return webToChoose(world, hero, target, list, index) != nullptr;
}

Verdict chooseWebFor(silk::World& world, Autoplay& player, const CharacterShootingWebFighting& hero,
                     const EnemyWebFighting& target) {
    ElementalWebList* list = nullptr;
    int index = -1;
    ElementalWebElement* entry = webToChoose(world, hero, target, list, index);
    if (!entry) return frames(player, 1);
    if (auto scrolled = scrollTo(player, *list, index)) return *scrolled;
    silk::log::info("autoplay: chooses the web of ", entry->gameObject().path(), " for ", target.gameObject().path());
    return tap(player, entry->gameObject());
}

bool propThrownAt(const silk::World& world, Autoplay& player, const EnemyWebFighting& enemy) {
    const Visit& v = player.memory<Visit>();
    return v.thrownAt == &enemy && world.clock().time < v.thrownSince + kThrowLands;
}

std::optional<Verdict> playScreensBeforeFight(silk::World& world, Autoplay& player) {
    if (adShowing(world)) return wait(player, "0.5");  // the desktop video closes by itself
    Visit& v = player.memory<Visit>();
    if (NewSkill* screen = world.findObjectOfType<NewSkill>()) {
        RewardedButton* watch = screen->gameObject().getComponentInChildren<RewardedButton>();
        if (screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && !v.newSkillAdTried && watch && shown(&watch->gameObject())) {
            v.newSkillAdTried = true;
            silk::log::info("autoplay: watches the new skill's advertisement");
            return tap(player, watch->gameObject());
        }
        if (shown(screen->_noThanksButton)) return tap(player, *screen->_noThanksButton.get());
        return wait(player);
    }
    // The lesson of the elemental webs: read, then "知道了".
    if (WebElementTutor* tutor = world.findObjectOfType<WebElementTutor>()) {
        if (silk::Transform* ok = tutor->transform().find("Card/Ok"); ok && shown(&ok->gameObject())) {
            if (!v.tutorRead) silk::log::info("autoplay: reads the lesson of the elemental webs");
            v.tutorRead = true;
            return tap(player, ok->gameObject());
        }
        return wait(player);
    }
    const GlobalConfig* global = world.findObjectOfType<GlobalConfig>();
    if (StartScreen* start = world.findObjectOfType<StartScreen>(); start && start->isActiveAndEnabled() && global && global->isGameStart) {
        tapAt(player, {540, 1150});
        return frames(player, 2);
    }
    return std::nullopt;
}

std::optional<Verdict> playSelectorAdvertisement(silk::World& world, Autoplay& player) {
    // Waiting to jump is the calm moment for the selector's own advertisement, on the levels where the
    // player takes them: nothing walks at the hero until he lands.
    Visit& v = player.memory<Visit>();
    ElementalWebList* list = world.findObjectOfType<ElementalWebList>();
    if (!list || v.selectorAdTried || !screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber)) return std::nullopt;
    for (size_t i = 0; i < list->elementalWebElements.size(); ++i) {
        const ElementalWebElement* entry = list->elementalWebElements[i].get();
        const silk::ui::Button* rv = entry ? entry->_rewardedButton.get() : nullptr;
        if (!rv || !shown(&rv->gameObject())) continue;
        if (auto scrolled = scrollTo(player, *list, static_cast<int>(i))) return scrolled;
        v.selectorAdTried = true;
        silk::log::info("autoplay: watches the advertisement of ", entry->gameObject().path());
        return tap(player, rv->gameObject());
    }
    return std::nullopt;
}

std::optional<Verdict> playBossAndProps(silk::World& world, Autoplay& player) {
    CharacterShootingWebFighting* hero = world.findObjectOfType<CharacterShootingWebFighting>();
    const auto* moving = hero ? hero->gameObject().getComponent<CharacterMovingWebFighting>() : nullptr;
    const GamePoint* point = moving ? moving->currentGamePoint.get() : nullptr;
    if (!hero || !point || !point->_isActivated) return std::nullopt;
    Visit& v = player.memory<Visit>();
    if (!hero->_isPullingProp) v.throwTapped = false;

    if (BossWebFighting* boss = livingBoss(*point); boss && boss->_isActivated)
        if (auto verdict = playBoss(world, player, *hero, *boss, *point)) return verdict;

    EnemyWebFighting* target = nextTarget(*hero);
    if (!target || target->isBoss()) return std::nullopt;
    if (hero->_isPullingProp) {
        // An exploding crate goes to the thickest knot, anything else to the next enemy.
        int neighbours = 0;
        EnemyWebFighting* at = target;
        if (const silk::GameObject* prop = v.pulled.get(); prop && exploding(*prop))
            if (EnemyWebFighting* k = knot(*point, neighbours)) at = k;
        return aimThrow(world, player, *hero, at);
    }
    const ConfigWebFighting* config = world.findObjectOfType<ConfigWebFighting>();
    const float reach = config ? config->distanceToAttackCharacter : 2.0f;
    if (!ready(*hero) || !propKills(world, *target) || guardAiming(*point) || walkerClose(*point, *hero, reach)) return std::nullopt;
    // An exploding crate goes to a knot of enemies; anything else at hand at the next one.
    int neighbours = 0;
    knot(*point, neighbours);
    if (neighbours > 0)
        if (silk::GameObject* blast = propAtHand(world, *hero, true))
            if (auto verdict = pull(world, player, *blast)) return verdict;
    if (silk::GameObject* prop = propAtHand(world, *hero, false))
        if (auto verdict = pull(world, player, *prop)) return verdict;
    return std::nullopt;
}

}  // namespace webfight_autoplay
