// Enemies: an armed enemy's shot that the player evades or not, the weakness that makes an enemy
// ignore the hits that do not match it, the timing of the elemental deaths, and when a fallen enemy is
// put to rest.

#include "engine/physics/components/rigidbody.h"
#include "engine/ui/image.h"
#include "game/webfighting/webs/elemental_webs_settings.h"
#include "game/webfighting/enemies/enemy_pistol.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using silk::Vector3;

// An armed enemy 8 m ahead that aims for 2 s; the player gets 0.5 s of evade window; bullets fly at 20 m/s.
LevelPlan gunman() {
    // A default LevelPlan already has a point, so the enemy goes into points[0] and the rest of
    // the plan stays as it is.
    LevelPlan plan;
    EnemyPlan e{"Gunman", {0, 0, 8}, {{"_enablePistol", true}, {"_pistol", "Gunman/Pistol"}, {"_shootMarker", "Gunman/Canvas/Frame/Marker"}}};
    // The canvas starts inactive, so seeing it later proves that the armed enemy switched it on
    // itself.
    e.children = Json::array({
        {{"name", "Pistol"}, {"position", Json::array({0.3, 1.3, -0.3})},
         {"components", Json::array({{{"type", "EnemyPistol"}, {"fields", {{"_shootingPoint", "Gunman/Pistol"}}}}})}},
        {{"name", "Canvas"}, {"active", false}, {"children", Json::array({{{"name", "Frame"}, {"children",
            Json::array({{{"name", "Marker"}, {"components", Json::array({{{"type", "Image"}}})}}})}}})}},
    });
    plan.points[0].enemies = {e};
    plan.config = {{"enemyShootDelay", 2}, {"tipToJumpDuration", 0.5}, {"bulletSpeed", 20}};
    return plan;
}

class Enemies : public FightTest {
protected:
    void openGunman() {
        // bullet_ owns the template while the enemy gets only a bare pointer to it, so the
        // template has to stay alive for as long as shots may be fired.
        bullet_ = loadTemplate(R"({"root": {"name": "Bullet", "components": [{"type": "Bullet"}]}})", "bullet.json");
        open(gunman());
        gun = enemy("Gunman");
        // The bullet is set by hand once the level is open. That is early enough, because the
        // first shot comes only after the 2 s of aiming and the evade window.
        gun->_pistol->_bulletPrefab = {"bullet.json", bullet_.get()};
    }
    std::unique_ptr<silk::GameObject> bullet_;
    EnemyWebFighting* gun = nullptr;
};

TEST_F(Enemies, ArmedEnemyShowsItsAimAndShootsAfterItsDelay) {
    openGunman();
    EXPECT_TRUE(shown("Point0/Gunman/Canvas")) << "an armed enemy shows its aim";
    runFor(*world, 1.0);
    // The marker fills in proportion to the aiming time: 1 s of the 2 s delay gives 0.5.
    EXPECT_NEAR(gun->_shootMarker->fillAmount(), 0.5f, 0.05f);
    EXPECT_FALSE(hero->isEvading);
    // About 1 s of aiming is left, so 1.1 s is enough. The evade window opens when the aim is
    // complete, before a bullet exists.
    ASSERT_TRUE(runUntil(*world, 1.1, [&] { return hero->isEvading; }));
    EXPECT_TRUE(gun->_isShooted);
    EXPECT_TRUE(shown("Tips/Evade")) << "the hero warns the player";
    EXPECT_EQ(gun->_shootMarker->color(), (silk::Color{1, 0, 0, 1}));
}

TEST_F(Enemies, EvadeWindowIsFiftyOneWaitsOfAtLeastAFrame) {
    openGunman();
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return hero->isEvading; }));
    int waited = 0;
    // The limit of 200 keeps a window that never closes from hanging the test; the count would
    // then miss 51 and fail.
    while (!hero->evadeFailed && waited < 200) {
        frames(*world, 1);
        ++waited;
    }
    // Fifty single-precision additions of 0.01 stay just below 0.5, so a 51st wait comes; at 60
    // frames a second each wait is one frame.
    EXPECT_EQ(waited, 51);
}

TEST_F(Enemies, BulletFliesPastAnEvadingHeroButLosesTheLevelOtherwise) {
    for (bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tapped" : "no tap");
        restart();
        openGunman();
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return hero->isEvading; }));
        // The tap has to fall inside the window, after isEvading turns true and before the bullet
        // leaves. Both runs are otherwise the same, so the differences below come from the tap.
        if (tap) silk::Input::of(*world).script().tap(540, 300);
        ASSERT_TRUE(runUntil(*world, 1.5, [&] { return world->findByPath("Bullet") != nullptr; }));
        // A Ref turns empty when its object is destroyed, which is how the flight's end is noticed
        // below; a plain pointer would be left dangling.
        const silk::Ref<silk::GameObject> bullet = world->findByPath("Bullet");
        const double fired = world->clock().time;
        EXPECT_EQ(hero->isEvadedBullet, tap);
        EXPECT_EQ(hero->evadeFailed, !tap);
        EXPECT_FALSE(shown("Tips/Evade"));

        silk::Vector3 last;
        ASSERT_TRUE(runUntil(*world, 2.0, [&] {
            // The position is noted on each check while the bullet still exists, so `last` holds
            // the place where it was seen just before it went.
            if (bullet) last = bullet->transform().position();
            return !bullet;
        }));
        const double arrived = world->clock().time;
        const Vector3 center = world->findByPath("Hero/Center")->transform().position();
        if (tap) {
            EXPECT_NEAR(Vector3::distance(last, center), 5.0f, 0.3f) << "5 m past the hero";
            EXPECT_FALSE(flow->losing());
            // The flag is down again, which lets the enemy aim for another shot. In the lost run
            // it stays up, and that is what keeps the enemy silent.
            EXPECT_FALSE(gun->_isShooted);
            EXPECT_TRUE(runUntil(*world, 1.5, [&] { return !hero->isEvading; })) << "the jump over the bullet ends";
            // Aiming again from zero when the bullet left: the next shot comes a full delay later.
            ASSERT_TRUE(runUntil(*world, 2.0, [&] { return hero->isEvading; }));
            // The delay runs from the moment the bullet left, not from its arrival or the end of
            // the jump: fired at t, the next window opens at t + 2.
            EXPECT_NEAR(world->clock().time - fired, 2.0, 0.05);
            EXPECT_FALSE(hero->isEvadedBullet) << "a new shot wants a new tap";
        } else {
            EXPECT_LT(Vector3::distance(last, center), 0.01f);
            EXPECT_TRUE(runUntil(*world, 0.05, [&] { return loseShown(); })) << "no 1 s delay for a bullet";
            EXPECT_LT(world->clock().time - arrived, 0.05);
            // 2 s is one full aiming delay, time enough for another shot if the enemy had gone on
            // aiming.
            runFor(*world, 2.0);
            EXPECT_TRUE(gun->_isShooted) << "silent until the level is resumed";
        }
    }
}

// Weaknesses apply when at least three webs are open; the level number opens these four.
LevelPlan weakLevel(const char* weakTo, int openWebs) {
    LevelPlan plan;
    Json webs = Json::array();
    const char* types[] = {"Default", "Lightning", "Fire", "Frost"};
    for (int i = 0; i < 4; ++i) {
        Json w = fighttest::plainWeb();
        w["webElementType"] = types[i];
        w["numberInSaveData"] = i;
        // The first openWebs entries get level 0 and are open, the others 99 and are closed. With
        // 2 that leaves Default and Lightning, one short of the three a weakness needs.
        w["activateLevel"] = i < openWebs ? 0 : 99;
        webs.push_back(w);
    }
    plan.config = {{"webElements", webs}};
    // Random choice is switched off so that weakTo decides; otherwise the expected results could
    // change from run to run.
    plan.points[0].enemies = {EnemyPlan{"Weak", {0, 0, 8},
                                        {{"_stay", true}, {"_enableWeakness", true}, {"_randomWeakness", false},
                                         {"webToKillType", weakTo}, {"_weaknessMarkerCanvas", "Weak/Mark"},
                                         {"_weaknessMarker", "Weak/Mark/Image"}}}};
    plan.points[0].enemies[0].children =
        Json::array({{{"name", "Mark"}, {"children", Json::array({{{"name", "Image"}, {"components", Json::array({{{"type", "Image"}}})}}})}}});
    return plan;
}

TEST_F(Enemies, WeaknessDecidesWhichHitsKill) {
    // Tie and Prop both go through EnableRagdoll and differ only in its first argument, which is
    // true for a prop; the webs have death methods of their own.
    enum Hit { Tie, Prop, FireWeb, WaterWeb };
    struct Case {
        const char* weakTo;
        int openWebs;
        bool propsKillWeak;
        Hit hit;
        bool dies;
    };
    // A weakness to the plain web accepts ties and props but not fire. A weakness to fire accepts
    // fire alone, and props too once propsAndEnemiesKillWeakEnemies is set.
    const Case cases[] = {
        {"Default", 4, false, Tie, true},     {"Default", 4, false, Prop, true},
        {"Default", 4, false, FireWeb, false}, {"Fire", 4, false, FireWeb, true},
        {"Fire", 4, false, WaterWeb, false},  {"Fire", 4, false, Tie, false},
        {"Fire", 4, false, Prop, false},      {"Fire", 4, true, Prop, true},
        // Two open webs are too few: the weakness is dropped and everything kills.
        {"Fire", 2, false, Tie, true},        {"Fire", 2, false, WaterWeb, true},
    };
    static const silk::TemplateRef none;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weakTo) + " open " + std::to_string(c.openWebs) + " hit " + std::to_string(c.hit));
        restart();
        open(weakLevel(c.weakTo, c.openWebs));
        // Set after open(), since `global` belongs to the level just loaded and each round loads a
        // new one.
        global->propsAndEnemiesKillWeakEnemies = c.propsKillWeak;
        EnemyWebFighting* e = enemy("Weak");
        // With too few webs the enemy clears its own flag at loading, so the hits that follow meet
        // an enemy without a weakness.
        EXPECT_EQ(e->_enableWeakness, c.openWebs >= 3);
        EXPECT_EQ(shown("Point0/Weak/Mark"), c.openWebs >= 3) << "the mark shows only with a weakness";
        switch (c.hit) {
            case Tie: e->EnableRagdoll(false, true); break;
            case Prop: e->EnableRagdoll(true, true); break;
            case FireWeb: e->DieFire(none, none); break;
            case WaterWeb: e->DieWater(none); break;
        }
        // A fire death takes 0.2 s to set isDead, so checking right after the hit would count a
        // killed enemy as alive.
        runFor(*world, 0.3);
        EXPECT_EQ(e->isDead, c.dies);
    }
}

TEST_F(Enemies, WeaknessMarkShowsTheElement) {
    open(weakLevel("Default", 4));
    silk::ui::Image* mark = find<silk::ui::Image>(*world, "Point0/Weak/Mark/Image");
    EXPECT_EQ(mark->color(), (silk::Color{0, 1, 0, 1})) << "the plain web's mark is tinted green";
    restart();
    open(weakLevel("Frost", 4));
    // White leaves the picture in its own colours; the green tint is for the plain web's mark.
    EXPECT_EQ(find<silk::ui::Image>(*world, "Point0/Weak/Mark/Image")->color(), silk::Color::white());
}

TEST_F(Enemies, ElementalDeathsTakeTheirOwnTime) {
    struct Case {
        WebElementType element;
        double deadAfter;
    };
    static const silk::TemplateRef none;
    for (Case c : {Case{WebElementType::Water, 0}, Case{WebElementType::Fire, 0.2}, Case{WebElementType::Frost, 0.2},
                   Case{WebElementType::Lightning, 0.5}, Case{WebElementType::BlackHole, 1.8}}) {
        SCOPED_TRACE(static_cast<int>(c.element));
        restart();
        LevelPlan plan;
        plan.points[0].enemies = {EnemyPlan{"EnemyA", {0, 0, 8}, {{"_stay", true}}}};
        open(plan);
        EnemyWebFighting* e = enemy("EnemyA");
        // Kept from before the hit, because the black hole death changes the enemy's size on the
        // way and has to restore it.
        const Vector3 scale = e->transform().localScale();
        switch (c.element) {
            case WebElementType::Water: e->DieWater(none); break;
            case WebElementType::Fire: e->DieFire(none, none); break;
            case WebElementType::Frost: e->DieFrost(none, none); break;
            case WebElementType::Lightning: e->DieLightning(none, none); break;
            case WebElementType::BlackHole: e->DieBlackHole(none); break;
            default: break;
        }
        const double started = world->clock().time;
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return e->isDead; }));
        // The allowance of 0.035 s is about two frames at 60 a second, so frame rounding passes,
        // while a fire death timed like lightning's 0.5 s would not.
        EXPECT_NEAR(world->clock().time - started, c.deadAfter, 0.035);
        if (c.element == WebElementType::BlackHole) {
            EXPECT_EQ(e->transform().localScale(), scale) << "back to size where it comes out";
            // Measured from the spawn point {0, 0, 8}. The enemy comes out somewhere within 2 m on
            // x and on z; the height is left unchecked.
            const Vector3 moved = e->transform().position() - Vector3{0, 0, 8};
            EXPECT_LE(std::abs(moved.x), 2.0f);
            EXPECT_LE(std::abs(moved.z), 2.0f);
        }
    }
}

}  // namespace

namespace {

// A fallen enemy is put to sleep once it stays put, which a body creeping along as jointed bones on
// the ground do never does by the physics' own rule; one still on its way is left alone. The bone
// floats here (no gravity) at a set speed, so nothing but that speed decides.
TEST_F(Enemies, FallenEnemyIsPutToRestOnlyOnceItStaysPut) {
    // The two speeds lie on either side of the limit for staying put: 0.08 m/s counts as lying
    // still, 0.5 m/s as still on its way.
    const struct {
        float speed;  // metres a second
        bool rests;
    } cases[] = {{0.08f, true}, {0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("drifting at " + std::to_string(c.speed) + " m/s");
        restart();
        open(LevelPlan{});
        EnemyWebFighting* e = enemy("EnemyA");
        silk::Rigidbody* bone = world->findByPath("Point0/EnemyA/Body")->getComponent<silk::Rigidbody>();
        ASSERT_NE(bone, nullptr);
        e->EnableRagdoll(false, true);
        // The bone has to be under physics by now, or the velocity set below would not carry it
        // along.
        ASSERT_FALSE(bone->isKinematic());
        bone->setUseGravity(false);
        bone->setVelocity({c.speed, 0, 0});
        // Stops 0.1 s short of the settling time, so even the slow bone must still be awake; the 2
        // s that follow go well past it.
        runFor(*world, EnemyWebFighting::kSettleAfter - 0.1);
        EXPECT_FALSE(bone->isSleeping()) << "the fall is shown first";
        runFor(*world, 2.0);
        EXPECT_EQ(bone->isSleeping(), c.rests);
        const Vector3 at = bone->position();
        runFor(*world, 1.0);
        // Over 1 s a sleeping bone covers nothing and the other one 0.5 m. This also shows that
        // the fast bone was neither slowed down nor stopped.
        EXPECT_NEAR(Vector3::distance(bone->position(), at), c.rests ? 0.0f : c.speed, 0.01f);
    }
}

}  // namespace
