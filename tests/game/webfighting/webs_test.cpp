// Webs shot by tapping: the first end catches what it hits, the second ties the two things together.
// An enemy tied to anything else falls dead, both ends on one enemy only hold it, a web between
// ordinary things vanishes after two seconds, an elemental web kills with its element, and an end
// that hits nothing gives the hero his web back.

#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/physics/components/spring_joint.h"
#include "engine/render/components/sprite_renderer.h"
#include "game/webfighting/webs/elemental_webs_settings.h"
#include "game/webfighting/webs/web_shooter.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::PointPlan;
using silk::Vector3;

EnemyPlan standing(const std::string& name, Vector3 at) { return {name, at, {{"_stay", true}}}; }

// Point 0 holds standing enemies; point 1 is empty, so clearing point 0 starts the swing.
LevelPlan standingEnemies(std::vector<EnemyPlan> enemies, Json extra = Json::array()) {
    LevelPlan plan;
    plan.points[0].enemies = std::move(enemies);
    plan.extraObjects = std::move(extra);
    return plan;
}

const Vector3 kGroundSpot{2, 0, 5};

class Webs : public FightTest {
protected:
    Vector3 bodyOf(const std::string& name) { return enemy(name)->transform().position() + Vector3{0, 1, 0}; }
    silk::Rigidbody* body(const std::string& name) {
        return enemy(name)->gameObject().transform().find("Body")->gameObject().getComponent<silk::Rigidbody>();
    }
    std::vector<silk::SpringJoint*> joints() const { return world->findObjectsOfType<silk::SpringJoint>(); }
    // Steps until the second end has stuck and the web has acted (the shared record empties again).
    bool actedWithin(double seconds) {
        return runUntil(*world, seconds, [&] {
            for (WebProjectile* end : world->findObjectsOfType<WebProjectile>())
                if (end->_isCollisionHandled && end->transform().parent() && end->gameObject().name() == "End2") return true;
            return false;
        });
    }
};

TEST_F(Webs, FirstEndCatchesTheEnemyAndTheSecondTiesItToTheGround) {
    open(standingEnemies({standing("EnemyA", {0, 0, 8})}));
    EnemyWebFighting* a = enemy("EnemyA");
    silk::GameObject* firstController = hero->webControll.get();

    ASSERT_TRUE(shoot(bodyOf("EnemyA"))) << "the end that sticks gives the tap back";
    EXPECT_EQ(hero->shotCount, 1);
    EXPECT_TRUE(a->isCatched);
    EXPECT_TRUE(a->web->activeSelf());
    ASSERT_EQ(a->webControllers.size(), 1u);
    EXPECT_EQ(a->webControllers[0].get(), firstController);
    EXPECT_FALSE(a->isDead);

    tapAt(kGroundSpot);
    ASSERT_TRUE(actedWithin(2.0));
    EXPECT_TRUE(a->isDead);
    EXPECT_FALSE(body("EnemyA")->isKinematic()) << "down as a ragdoll";
    const std::vector<silk::SpringJoint*> ties = joints();
    ASSERT_EQ(ties.size(), 2u) << "one spring each way";
    silk::Rigidbody* anchor = nullptr;
    for (silk::SpringJoint* j : ties) {
        EXPECT_FLOAT_EQ(j->spring(), 100);
        EXPECT_FLOAT_EQ(j->damper(), 50);
        EXPECT_FALSE(j->autoConfigureConnectedAnchor());
        EXPECT_EQ(j->connectedAnchor(), Vector3::zero());
        if (j->gameObject().getComponent<silk::Rigidbody>() == body("EnemyA")) anchor = j->connectedBody();
    }
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->isKinematic()) << "the ground gets a fixed body where the end stuck";
    EXPECT_LT(Vector3::distance(anchor->transform().position(), kGroundSpot), 0.5f);

    // The mark on the ground goes after 2 s; the web on the enemy and its controller stay.
    silk::GameObject* groundMark = nullptr;
    for (const auto& child : world->findByPath("Ground")->children())
        if (child->name() == "WebMark") groundMark = child.get();
    ASSERT_NE(groundMark, nullptr);
    const silk::Ref<silk::GameObject> markRef(groundMark);
    runFor(*world, 2.1);
    EXPECT_FALSE(markRef);
    EXPECT_TRUE(silk::Ref<silk::GameObject>(firstController)) << "a web on an enemy stays";
    EXPECT_TRUE(hero->isJumping) << "the point is cleared";
}

TEST_F(Webs, WebBetweenTwoEnemiesKnocksBothDown) {
    open(standingEnemies({standing("EnemyA", {0, 0, 8}), standing("EnemyB", {3, 0, 8})}));
    ASSERT_TRUE(shoot(bodyOf("EnemyA")));
    tapAt(bodyOf("EnemyB"));
    ASSERT_TRUE(actedWithin(2.0));
    EXPECT_TRUE(enemy("EnemyA")->isDead);
    EXPECT_TRUE(enemy("EnemyB")->isDead);
    const std::vector<silk::SpringJoint*> ties = joints();
    ASSERT_EQ(ties.size(), 2u);
    for (silk::SpringJoint* j : ties) {
        silk::Rigidbody* own = j->gameObject().getComponent<silk::Rigidbody>();
        EXPECT_TRUE((own == body("EnemyA") && j->connectedBody() == body("EnemyB")) ||
                    (own == body("EnemyB") && j->connectedBody() == body("EnemyA")));
    }
}

TEST_F(Webs, BothEndsOnOneEnemyOnlyHoldItUntilItBreaksFree) {
    open(standingEnemies({standing("EnemyA", {0, 0, 8})}));
    EnemyWebFighting* a = enemy("EnemyA");
    ASSERT_TRUE(shoot(bodyOf("EnemyA")));
    tapAt(bodyOf("EnemyA"));
    ASSERT_TRUE(actedWithin(2.0));
    const double secondHit = world->clock().time;
    EXPECT_TRUE(a->isCatched);
    EXPECT_FALSE(a->isDead);
    EXPECT_TRUE(joints().empty());
    const silk::Ref<silk::GameObject> controller = a->webControllers.back();

    // The second web restarted the timer: free 5 + 0.5 s after it, not after the first.
    ASSERT_TRUE(runUntil(*world, 7.0, [&] { return !a->isCatched; }));
    EXPECT_NEAR(world->clock().time - secondHit, 5.5, 0.05);
    EXPECT_FALSE(a->web->activeSelf());
    frames(*world, 1);
    EXPECT_FALSE(controller) << "the webs that held it go when it breaks free";
}

TEST_F(Webs, WebsBetweenOrdinaryThingsVanishAfterTwoSeconds) {
    // A crate that belongs to no enemy (both ends on its one body), or two spots on the ground.
    const Json crate = {{"name", "Crate"}, {"position", Json::array({-3, 0.5, 6})}, {"layer", "Walls"},
                        {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                                    {{"type", "BoxCollider"}}})}};
    struct Case {
        const char* name;
        Vector3 first, second;
        size_t springs;
    };
    for (Case c : {Case{"one body", {-3, 0.5f, 6}, {-3, 0.7f, 6}, 0}, Case{"two spots", kGroundSpot, {-1, 0, 4}, 2}}) {
        SCOPED_TRACE(c.name);
        restart();
        open(standingEnemies({standing("EnemyA", {0, 0, 8})}, Json::array({crate})));
        const silk::Ref<silk::GameObject> controller = hero->webControll;
        ASSERT_TRUE(shoot(c.first));
        tapAt(c.second);
        ASSERT_TRUE(actedWithin(2.0));
        EXPECT_EQ(joints().size(), c.springs) << "a body is never tied to itself";
        EXPECT_FALSE(enemy("EnemyA")->isDead);
        EXPECT_FALSE(enemy("EnemyA")->isCatched);
        std::vector<silk::Ref<silk::GameObject>> marks;
        for (const char* holder : {"Crate", "Ground"})
            for (const auto& child : world->findByPath(holder)->children())
                if (child->name() == "WebMark") marks.emplace_back(child.get());
        EXPECT_EQ(marks.size(), 2u);
        runFor(*world, 1.9);
        EXPECT_TRUE(controller);
        runFor(*world, 0.2);
        EXPECT_FALSE(controller);
        for (const auto& m : marks) EXPECT_FALSE(m);
    }
}

TEST_F(Webs, ElementalWebKillsWithItsElementAndTiesNothing) {
    const char* settingsText = R"({"root": {"name": "Settings", "components": [{"type": "ElementalWebsSettings"}]}})";
    const char* boomText = R"({"root": {"name": "FireBoom"}})";
    auto settings = loadTemplate(settingsText, "elemental.json");
    auto boom = loadTemplate(boomText, "fire_boom.json");
    settings->getComponent<ElementalWebsSettings>()->fireFx = {"fire_boom.json", boom.get()};
    for (WebProjectile* end : controller_->getComponentsInChildren<WebProjectile>(true))
        end->_elementalWebsSettings = {"elemental.json", settings.get()};

    open(standingEnemies({standing("EnemyA", {0, 0, 8})}));
    hero->currentWebElement.webElementType = WebElementType::Fire;
    hero->currentWebElement.webColor = silk::Color{1, 0.4f, 0, 1};
    ASSERT_TRUE(shoot(bodyOf("EnemyA")));
    EXPECT_EQ(enemy("EnemyA")->web->getComponent<silk::SpriteRenderer>()->color, hero->currentWebElement.webColor)
        << "the web over a caught enemy takes the web's colour";
    tapAt(kGroundSpot);
    ASSERT_TRUE(actedWithin(2.0));
    EXPECT_TRUE(joints().empty());
    silk::GameObject* flame = world->findByPath("FireBoom");
    ASSERT_NE(flame, nullptr) << "the fire death's explosion";
    EXPECT_FALSE(enemy("EnemyA")->isDead) << "fire takes 0.2 s";
    runFor(*world, 0.25);
    EXPECT_TRUE(enemy("EnemyA")->isDead);
    runFor(*world, 2.0);
    EXPECT_EQ(world->findByPath("FireBoom"), nullptr);
}

TEST_F(Webs, EndThatHitsNothingForThreeSecondsGivesTheWebBack) {
    // On a ledge above the hand, so an end that misses it flies up and away from everything.
    open(standingEnemies({standing("EnemyA", {0, 2, 8})}));
    tapAt(bodyOf("EnemyA"));
    frames(*world, 2);
    ASSERT_FALSE(hero->canShoot);
    // The enemy steps out of the way: the end flies on into the distance.
    for (silk::Collider* c : enemy("EnemyA")->gameObject().getComponentsInChildren<silk::Collider>()) c->setEnabled(false);
    silk::GameObject* held = hero->webControll.get();
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return !hero->webShooter->webProjectile1->_rb->isKinematic(); }));
    const double launched = world->clock().time;
    ASSERT_TRUE(runUntil(*world, 4.0, [&] { return hero->canShoot; }));
    EXPECT_NEAR(world->clock().time - launched, 3.0, 0.05);
    EXPECT_EQ(hero->shotCount, 0);
    EXPECT_NE(hero->webControll.get(), held) << "a fresh controller in the hand";
}

}  // namespace
