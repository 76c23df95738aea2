// Props and crates: a prop knocks down an enemy it hits faster than 5 m/s, a crate hurts only once
// the hero has webbed it, breaks into its pieces, and an exploding crate blows up the enemies and
// sets off the crates around it; an elemental web's second end breaks a crate; coins burst out and
// spin on the ground; effects remove themselves.

#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "game/webfighting/props/box.h"
#include "game/webfighting/props/coin.h"
#include "game/webfighting/props/destroyer.h"
#include "game/webfighting/props/prop.h"
#include "game/webfighting/props/props_coins.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::vec;
using silk::Vector3;

// The tests aim at and measure from fixed coordinates, so these enemies must keep the place they
// are given.
EnemyPlan standing(const std::string& name, Vector3 at) { return {name, at, {{"_stay", true}}}; }

// A throwable object: kinematic until thrown, as the levels lay them out.
Json barrel(const std::string& name, Vector3 at, bool kinematic = true) {
    // Gravity is off, so a barrel given a velocity flies level and hits at the height and speed
    // the test chose. Pass `kinematic` as false when the test sets the velocity itself instead of
    // letting the hero throw it.
    return {{"id", name}, {"name", name}, {"tag", "Prop"}, {"layer", "Prop"}, {"position", vec(at)},
            {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", kinematic}, {"useGravity", false}, {"mass", 5}}}},
                                        {{"type", "SphereCollider"}, {"fields", {{"radius", 0.3}}}},
                                        {{"type", "Prop"}}})}};
}

enum class Kind { Solid, Breaking, Exploding };

// A crate: solid look, pieces to break into (each with a body), or an explosion (whose template the
// test hands over before the level comes alive).
Json crate(const std::string& name, Vector3 at, Kind kind, bool kinematic = true) {
    // The references are resolved by id: the crate's id is its name, and its children are reached
    // as a path from there, such as "Crate/Solid". Names must therefore be unique within a level.
    Json fields = {{"_rigidbody", name}, {"_collider", name}, {"_solidBox", name + "/Solid"}};
    // The Broken child is built for each kind, but only a Breaking crate is told about it. Solid
    // and Exploding crates leave `_brokenBox` unset, which is what makes them behave differently
    // when hit.
    if (kind == Kind::Breaking) fields["_brokenBox"] = name + "/Broken";
    Json piece = {{"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", false}}}},
                                              {{"type", "BoxCollider"}, {"fields", {{"size", Json::array({0.3, 0.3, 0.3})}}}}})}};
    Json left = piece, right = piece;
    left["name"] = "Left";
    right["name"] = "Right";
    return {{"id", name}, {"name", name}, {"tag", "Prop"}, {"layer", "Prop"}, {"position", vec(at)},
            {"components", Json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", kinematic}, {"mass", 5}}}},
                                        {{"type", "BoxCollider"}, {"fields", {{"size", Json::array({0.8, 0.8, 0.8})}}}},
                                        {{"type", "Box"}, {"fields", fields}}})},
            {"children", Json::array({{{"name", "Solid"}}, {{"name", "Broken"}, {"active", false}, {"children", Json::array({left, right})}}})}};
}

// The blast lasts 1 s, long enough for the chain test to count it while the next crate is still
// waiting to go off.
const char* kBlast = R"({"root": {"name": "Blast", "components": [{"type": "Destroyer", "fields": {"_timer": 1}}]}})";
// Physics may not turn the coin, so any turning the test measures comes from the Coin component
// itself.
const char* kCoin = R"({"root": {"id": "coin", "name": "Coin", "components": [
  {"type": "Rigidbody", "fields": {"constraints": ["FreezeRotation"]}},
  {"type": "SphereCollider", "fields": {"radius": 0.1}},
  {"type": "Coin"}]}})";

// The fixture owns the blast and coin templates and hands out bare pointers to them. They are
// loaded once per test, before `openWith`, and stay valid when a test restarts its world several
// times.
class Props : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        blast_ = loadTemplate(kBlast, "blast.json");
        coin_ = loadTemplate(kCoin, "coin.json");
    }
    // Point 0 holds the standing enemies, the rest lies about the level. Objects named Boom... get the
    // blast (crates) or the coin (bursts).
    void openWith(std::vector<EnemyPlan> enemies, Json objects) {
        LevelPlan plan;
        plan.points[0].enemies = std::move(enemies);
        // The names are collected before `objects` is moved into the plan, and the callback below
        // keeps its own copy, since it runs after this loop's data has been handed on.
        std::vector<std::string> names;
        for (const Json& o : objects)
            if (o["name"].get<std::string>().rfind("Boom", 0) == 0) names.push_back(o["name"]);
        plan.extraObjects = std::move(objects);
        plan.prepare = [this, names](silk::Scene& scene) {
            for (const std::string& name : names) {
                silk::GameObject* g = scene.find(name);
                // The name only selects the object; which template it gets depends on the
                // component found on it. An exploding crate whose name does not start with Boom
                // would get no blast.
                if (Box* box = g->getComponent<Box>()) box->_fx = {"blast.json", blast_.get()};
                if (PropsCoins* coins = g->getComponent<PropsCoins>()) coins->coin = {"coin.json", coin_.get()};
            }
        };
        open(plan);
    }
    silk::GameObject* object(const std::string& path) const { return world->findByPath(path); }
    // Reads the enemy's position at the moment of the call and aims 1 m above its feet.
    Vector3 bodyOf(const std::string& name) { return enemy(name)->transform().position() + Vector3{0, 1, 0}; }
    // Webs the object and throws it at `target`; true once it has been thrown.
    bool pullAndThrow(const std::string& name, Vector3 target) {
        tapAt(object(name)->transform().position());
        // The second tap means "throw here" only once the hero is holding the object, so the tap
        // waits for that. A false result tells the caller that the web never caught it or that the
        // throw never came.
        if (!runUntil(*world, 2.0, [&] { return hero->_isPullingProp; })) return false;
        tapAt(target);
        return runUntil(*world, 3.0, [&] { return !hero->_isPullingProp; });
    }

    std::unique_ptr<silk::GameObject> blast_, coin_;
};

TEST_F(Props, PropKnocksDownOnlyAboveFiveMetresASecond) {
    // Exactly 5.0 is the boundary case: it must not knock the enemy down, so the comparison has to
    // be strictly greater.
    struct Case {
        float speed;
        bool dead;
    } cases[] = {{5.0f, false}, {5.5f, true}, {12.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Each speed needs a fresh world, as an enemy knocked down in one case would spoil the
        // next.
        restart();
        openWith({standing("EnemyA", {0, 0, 8})}, Json::array({barrel("Barrel", {0, 1, 6}, false)}));
        object("Barrel")->getComponent<silk::Rigidbody>()->setVelocity({0, 0, c.speed});
        ASSERT_TRUE(runUntil(*world, 1.0, [&] { return object("Barrel")->transform().position().z > 7.2f || enemy("EnemyA")->isDead; }));
        // A barrel that got past z = 7.2 at 5 m/s covers another metre in this time, which would
        // take it to 8.2. It has therefore met the enemy at z = 8 before the result is read.
        runFor(*world, 0.2);
        EXPECT_EQ(enemy("EnemyA")->isDead, c.dead);
    }
}

// A stands beside the target, so this also shows that the throw goes to the tapped enemy and not
// simply to the first one.
TEST_F(Props, PulledAndThrownPropKnocksTheEnemyDown) {
    openWith({standing("EnemyA", {0, 0, 8}), standing("EnemyB", {3, 0, 8})}, Json::array({barrel("Barrel", {-2, 0.5, 5})}));
    ASSERT_TRUE(pullAndThrow("Barrel", bodyOf("EnemyB")));
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return enemy("EnemyB")->isDead; }));
    EXPECT_FALSE(enemy("EnemyA")->isDead);
    EXPECT_TRUE(hero->canShoot);
}

TEST_F(Props, WebbedCrateBreaksOnTheEnemyItHitsAndTakesItsWebAlong) {
    openWith({standing("EnemyA", {0, 0, 8}), standing("EnemyB", {3, 0, 8})}, Json::array({crate("Crate", {-2, 0.5, 5}, Kind::Breaking)}));
    Box* box = object("Crate")->getComponent<Box>();
    ASSERT_TRUE(pullAndThrow("Crate", bodyOf("EnemyB")));
    EXPECT_TRUE(box->isWasThrownByCharacter);
    ASSERT_TRUE(box->web);
    // Copied out of the box now, because the Box component is removed when the crate breaks and
    // `box` must not be read after that. The Ref turns false once the web object is gone.
    const silk::Ref<silk::GameObject> mark = box->web;
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return enemy("EnemyB")->isDead; }));
    EXPECT_TRUE(object("Crate/Solid")->activeSelf()) << "it breaks 0.05 s after the hit";
    // Goes past the 0.05 s delay, so everything below describes the crate after it has broken.
    runFor(*world, 0.1);
    EXPECT_FALSE(object("Crate")->getComponent<Box>()) << "the remains no longer react";
    EXPECT_FALSE(object("Crate/Solid")->activeSelf());
    EXPECT_TRUE(object("Crate/Broken")->activeSelf());
    // With its collider off and its body kinematic, the crate's root can no longer push anything
    // or fall; only the two pieces still move.
    EXPECT_FALSE(object("Crate")->getComponent<silk::Collider>()->enabled());
    EXPECT_TRUE(object("Crate")->getComponent<silk::Rigidbody>()->isKinematic());
    EXPECT_GT(object("Crate/Broken/Left")->getComponent<silk::Rigidbody>()->velocity().y, 0.0f) << "the pieces jump";
    EXPECT_FALSE(mark) << "the web that held it goes with it";
}

TEST_F(Props, OnlyAnArmedCrateHurtsAndAPlainOneDisarmsOnItsFirstHit) {
    openWith({standing("EnemyA", {0, 0, 8}), standing("EnemyB", {-2.5, 0, 8})},
             Json::array({crate("Dropped", {0, 4, 8}, Kind::Breaking, false), crate("Plain", {-2, 0.5, 5}, Kind::Solid)}));
    // At ordinary gravity a fall of 4 m takes about 0.9 s, so the crate has long reached the enemy
    // by now. That it still has its Box shows the hit did not break it either.
    runFor(*world, 1.5);
    EXPECT_FALSE(enemy("EnemyA")->isDead) << "a crate never webbed does nothing when it falls on an enemy";
    EXPECT_TRUE(object("Dropped")->getComponent<Box>());

    Box* plain = object("Plain")->getComponent<Box>();
    ASSERT_TRUE(pullAndThrow("Plain", bodyOf("EnemyB")));
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return enemy("EnemyB")->isDead; }));
    runFor(*world, 0.1);
    ASSERT_EQ(object("Plain")->getComponent<Box>(), plain) << "nothing to break into: it stays a crate";
    // Both marks are cleared after the hit, so the crate is back to its unarmed state and hurts
    // nobody until it is thrown again.
    EXPECT_FALSE(plain->isWasThrownByCharacter);
    EXPECT_FALSE(plain->isCollisionHandled);
}

// Distances on the ground: A to E1 2.2 m, A to B 4 m, A to C 7.8 m, B to C 4.0 m, B to E2 4.1 m, A
// to E3 9.2 m. Moving any of these objects can change who is reached, and so the order checked
// below.
TEST_F(Props, ExplodingCratesKillAroundThemAndSetEachOtherOff) {
    // A's blast reaches E1 and crate B (4 m away); B's reaches E2; E3 is beyond both; C is out of A's
    // reach but within B's.
    openWith({standing("E1", {2, 0, 7}), standing("E2", {-8, 0, 7}), standing("E3", {9, 0, 8})},
             Json::array({crate("BoomA", {0, 0.5, 6}, Kind::Exploding), crate("BoomB", {-4, 0.5, 6}, Kind::Exploding),
                          crate("C", {-7.5, 0.5, 4}, Kind::Breaking)}));
    Box* b = object("BoomB")->getComponent<Box>();
    Box* c = object("C")->getComponent<Box>();
    // Set off directly, with no web or hit, so the chain's timing starts at a known moment.
    object("BoomA")->getComponent<Box>()->DestroyToPieces();
    // Just past one 0.05 s delay: A has gone off, and its blast has only started B's own delay. B
    // follows at about 0.1 s and C at about 0.15 s, which is why the test advances in such small
    // steps.
    runFor(*world, 0.06);
    EXPECT_TRUE(enemy("E1")->isDead);
    EXPECT_FALSE(object("BoomA")) << "an exploding crate goes with its blast";
    EXPECT_EQ(world->findObjectsOfType<Destroyer>().size(), 1u) << "one blast so far";
    EXPECT_TRUE(b->isCollisionHandled);
    EXPECT_FALSE(c->isCollisionHandled);
    EXPECT_FALSE(enemy("E2")->isDead);

    runFor(*world, 0.05);
    EXPECT_TRUE(enemy("E2")->isDead);
    EXPECT_FALSE(object("BoomB"));
    EXPECT_FALSE(enemy("E3")->isDead);
    runFor(*world, 0.05);
    EXPECT_TRUE(object("C/Broken")->activeSelf()) << "a blast breaks a crate with pieces too";

    // B's blast began about 0.1 s in, so its 1 s timer has also run out by the end of this wait.
    runFor(*world, 1.0);
    EXPECT_TRUE(world->findObjectsOfType<Destroyer>().empty()) << "the blasts clean up after themselves";
}

TEST_F(Props, ElementalSecondEndBreaksTheCrateWithTheWebOnIt) {
    openWith({standing("EnemyA", {0, 0, 9})}, Json::array({crate("Crate", {-2, 0.5, 5}, Kind::Breaking)}));
    hero->currentWebElement = {WebElementType::Lightning, 1, {0.5f, 0.8f, 1, 1}, 0};
    // The first end goes to a bare spot on the ground, so that the tap on the crate sends the
    // second end. A first end on the crate would start a pull instead.
    ASSERT_TRUE(shoot({2, 0, 5}));
    tapAt(object("Crate")->transform().position());
    Box* box = object("Crate")->getComponent<Box>();
    ASSERT_TRUE(runUntil(*world, 2.0, [&] { return box->isCollisionHandled; }));
    // Read within the 0.05 s between the hit and the break, while the Box still exists to ask.
    const silk::Ref<silk::GameObject> controller = box->characterWebController;
    EXPECT_TRUE(controller);
    EXPECT_FALSE(hero->_isPullingProp) << "a second end does not pull";
    runFor(*world, 0.06);
    EXPECT_TRUE(object("Crate/Broken")->activeSelf());
    EXPECT_FALSE(controller) << "the web that holds the crate goes with it";
}

TEST_F(Props, CoinsBurstOneByOneAndSpinOnceOnTheGround) {
    const Json burst = {{"name", "BoomBurst"}, {"position", Json::array({0, 0, 4})},
                        {"components", Json::array({{{"type", "PropsCoins"}, {"fields", {{"coinsCount", 3}}}}})}};
    // Leaves `coinsCount` at its default, which must produce no coins even though a coin template
    // is supplied.
    const Json none = {{"name", "BoomNone"}, {"position", Json::array({3, 0, 4})}, {"components", Json::array({{{"type", "PropsCoins"}}})}};
    openWith({standing("EnemyA", {0, 0, 9})}, Json::array({burst, none}));
    silk::GameObject* root = object("BoomBurst");
    auto count = [&] { return static_cast<int>(world->findObjectsOfType<Coin>().size()); };
    EXPECT_EQ(count(), 1) << "the first at once";
    runFor(*world, 0.05);
    EXPECT_EQ(count(), 2);
    // Time for several more coins at the pace seen so far, so stopping at three shows the limit
    // and not a slow burst.
    runFor(*world, 0.2);
    EXPECT_EQ(count(), 3) << "coinsCount coins, and no more";
    EXPECT_EQ(root->transform().childCount(), 3);
    EXPECT_EQ(object("BoomNone")->transform().childCount(), 0);

    Coin* coin = world->findObjectsOfType<Coin>().front();
    EXPECT_GT(coin->transform().position().y, 1.0f) << "pushed up out of the object";
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return coin->_collisionHandled; })) << "it lands on the ground";
    EXPECT_FALSE(coin->_rotate);
    // Landing does not start the spin; the coin lies still for a moment first, and this wait
    // outlasts that pause.
    runFor(*world, 0.35);
    EXPECT_TRUE(coin->_rotate);
    const Vector3 before = coin->transform().right();
    runFor(*world, 0.25);
    const Vector3 after = coin->transform().right();
    // A dot product near 0 means the two directions are at right angles: 90 degrees in 0.25 s, or
    // one full turn a second. The 0.1 allows about 6 degrees either way.
    EXPECT_NEAR(Vector3::dot(before, after), 0.0f, 0.1f) << "a quarter turn in a quarter second";
    EXPECT_NEAR(coin->transform().up().y, 0.0f, 0.05f) << "it lies on its side, turned 90 degrees about x";
}

}  // namespace
