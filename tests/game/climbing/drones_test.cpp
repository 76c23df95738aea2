// The drones: a rocket volley strikes a marked spot on the wall in the upper part of the view, the
// marker going as the rockets arrive; bursts of bullets walk away from the hero; drifting drones move
// round him while the group keeps pace with him.

#include <algorithm>
#include <map>
#include <set>

#include "engine/physics/components/box_collider.h"
#include "engine/render/components/camera_component.h"
#include "game/climbing/rocket_climbing.h"
#include "tests/game/climbing/climb_fixture.h"

namespace {

using climbtest::ClimbTest;
using climbtest::LevelPlan;

// Returns the first matching root in scene order, or null when there is none. Objects already
// asked to be destroyed are passed over, so one that is on its way out does not count as present.
// The pointer is raw: hold a Ref instead when frames are run between finding the object and using
// it.
silk::GameObject* rootNamed(silk::World& world, const std::string& name) {
    for (const auto& g : world.activeScene()->roots())
        if (g->name() == name && !g->destroyRequested()) return g.get();
    return nullptr;
}

// Applies the same name and destruction filter as rootNamed but gathers each match. With no match
// the vector is empty.
std::vector<silk::GameObject*> rootsNamed(silk::World& world, const std::string& name) {
    std::vector<silk::GameObject*> out;
    for (const auto& g : world.activeScene()->roots())
        if (g->name() == name && !g->destroyRequested()) out.push_back(g.get());
    return out;
}

class Volley : public ClimbTest {
protected:
    // One drone whose first volley comes half a second in, and none after it for a long while.
    void openWithOneVolley() {
        LevelPlan plan;
        plan.config["minRocketsBetweenShotsDelay"] = 0.5;
        plan.config["maxRocketsBetweenShotsDelay"] = 0.5;
        plan.drones = {{"DroneB", {2.5f, 1, 0}}};
        open(plan);
        ASSERT_TRUE(runUntil(*world, 1.0, [&] { return rootNamed(*world, "TargetMarker") != nullptr; }));
        // The first wait is over once the marker is up. Raising both bounds makes the next wait
        // 1000 s, far longer than the tests run, so one volley is all they see.
        config->minRocketsBetweenShotsDelay = config->maxRocketsBetweenShotsDelay = 1000;
    }
};

TEST_F(Volley, MarkerStandsWhereTheRocketsStrikeInTheUpperViewUntilTheyArrive) {
    openWithOneVolley();
    silk::GameObject* marker = rootNamed(*world, "TargetMarker");
    // The marker floats 0.1 in front of the wall towards the viewer, at z -0.1, so adding 0.1 to z
    // gives the strike point on the face at z 0.
    const silk::Vector3 strike = marker->transform().position() + silk::Vector3{0, 0, 0.1f};
    EXPECT_NEAR(strike.z, 0, 1e-3f) << "on the wall's face";
    const silk::CameraComponent* camera = silk::CameraComponent::findMain(*world);
    // Dividing by the screen height turns pixels into a fraction of the view, so the bounds below,
    // 0.5 to 0.85 with 0.02 to spare, hold at whatever resolution the test runs.
    const float row = camera->worldToScreenPoint(strike).y / camera->screenSize().y;
    EXPECT_GE(row, 0.5f - 0.02f) << "the camera has followed a little since";
    EXPECT_LE(row, 0.85f + 0.02f);

    std::vector<silk::GameObject*> rockets = rootsNamed(*world, "Rocket");
    ASSERT_EQ(rockets.size(), 2u) << "one per launcher";
    // The Ref turns false once the object is gone, so it can still be asked after the marker's
    // destruction, when the raw pointer must no longer be used.
    silk::Ref<silk::GameObject> markerRef(marker);
    // A rocket flies with its collider off and arms by switching it on at arrival. The loop below
    // takes that switch as the moment of the strike.
    for (silk::GameObject* r : rockets) EXPECT_FALSE(r->getComponent<RocketClimbing>()->_collider->enabled());

    // Frame by frame: the marker goes in the frame the rockets arm, at the strike point.
    silk::Ref<silk::GameObject> rocket(rockets[0]);
    bool armed = false;
    while (!armed) {
        // This is checked before each step, so the marker must outlive every frame in which the
        // rocket is still unarmed. The check after the loop then needs it gone, which pins its end
        // to the very frame of arming.
        ASSERT_TRUE(markerRef) << "the marker went before the rockets arrived";
        frames(*world, 1);
        // The Ref is tested first so that a rocket that is gone is never dereferenced. When the
        // loop ends with armed set, the rocket exists and its position can be read.
        armed = rocket && rocket->getComponent<RocketClimbing>()->_collider->enabled();
    }
    EXPECT_FALSE(markerRef);
    EXPECT_NEAR((rocket->transform().position() - strike).length(), 0, 1e-3f);
    // A step of 0.15 s passes the blast's tenth of a second, so the rocket is gone while the
    // separate RocketBlast object still stands.
    runFor(*world, 0.15);
    EXPECT_FALSE(rocket) << "the blast lasts a tenth of a second";
    EXPECT_NE(rootNamed(*world, "RocketBlast"), nullptr);
}

TEST_F(Volley, RocketsHurtOnlyAHeroAtTheMarkedSpot) {
    for (bool atSpot : {true, false}) {
        SCOPED_TRACE(atSpot ? "at the spot" : "two and a half metres off");
        openWithOneVolley();
        const silk::Vector3 strike = rootNamed(*world, "TargetMarker")->transform().position();
        // His middle at the strike point, or beside it.
        body()->setPosition(silk::Vector3{strike.x + (atSpot ? 0 : 2.5f), strike.y, -0.6f});
        // Long enough for both rockets to arrive and their blasts to end. No second volley can
        // blur the count, because openWithOneVolley has pushed the next one far away.
        runFor(*world, 1.5);
        // From 6 points, two hits leave 4. Beside the spot nothing is lost.
        EXPECT_EQ(health->_hp, atSpot ? 4 : 6) << "two rockets, one point each";
        makeWorld();
    }
}

TEST_F(Volley, AScreenRayThatMissesTheBuildingIsTriedAgainNextFrame) {
    LevelPlan plan;
    plan.config["minRocketsBetweenShotsDelay"] = 0.1;
    plan.config["maxRocketsBetweenShotsDelay"] = 0.1;
    plan.drones = {{"DroneB", {2.5f, 1, 0}}};
    open(plan);
    // Only a 1.5 m panel high on the wall counts as the building now.
    find<silk::BoxCollider>(*world, "Wall")->setSize({0, 0, 0});
    silk::GameObject* panel = world->createObject("Panel");
    // The layer and the drone's mask work as a pair: the mask set below lets the ray see only
    // Prop, so the panel is the one thing it is meant to hit.
    panel->setLayer(silk::Layers::nameToLayer("Prop"));
    panel->transform().setPosition({1, 12, 0.5f});
    panel->addComponent<silk::BoxCollider>()->setSize({1.5f, 1.5f, 1});
    drone("DroneB")->_layerMask = silk::Layers::of({"Prop"});
    frames(*world, 2);

    int framesWithoutMarker = 0;
    // The predicate doubles as a hook on each check. Until a marker exists it counts the check and
    // requires that no rocket is out; the first marker ends the run.
    ASSERT_TRUE(runUntil(*world, 20, [&] {
        if (rootNamed(*world, "TargetMarker")) return true;
        ++framesWithoutMarker;
        EXPECT_EQ(rootNamed(*world, "Rocket"), nullptr) << "nothing is fired before a ray hits";
        return false;
    }));
    EXPECT_GT(framesWithoutMarker, 3) << "most rays miss a panel this small";
    const silk::Vector3 at = rootNamed(*world, "TargetMarker")->transform().position();
    // The panel is 1.5 wide and centred on x 1, so a hit lies at most 0.75 from the centre; 0.01
    // is slack. In depth it is centred on 0.5 and 1 thick, which puts its front face at z 0 and
    // the marker at -0.1.
    EXPECT_NEAR(at.x, 1, 0.76f);
    EXPECT_NEAR(at.y, 12, 0.76f);
    EXPECT_NEAR(at.z, -0.1f, 1e-3f);
}

TEST_F(ClimbTest, EachGunFiresHalfOfBulletsShotsRoundedUpPerBurst) {
    // Half of 5 is 2.5, rounded up to 3; 4 gives exactly 2; 0 must fire nothing.
    const struct {
        float shots;
        size_t bullets;
    } cases[] = {{5, 3}, {4, 2}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shots);
        LevelPlan plan;
        plan.config["bulletsShots"] = c.shots;
        plan.config["minBulletsBetweenShotsDelay"] = 0.5;
        plan.config["maxBulletsBetweenShotsDelay"] = 0.5;
        plan.drones = {{"DroneB", {2.5f, 1, 0}}};
        open(plan);
        // The first burst comes at 0.5 s; the wait after it is read then.
        config->minBulletsBetweenShotsDelay = config->maxBulletsBetweenShotsDelay = 1000;
        // A bullet stays in the scene for several frames and is met again on each of them. Keying
        // by id counts it once.
        std::set<uint64_t> seen;
        // The predicate returns false on purpose: the run lasts the full 3 s and the lambda serves
        // only to collect.
        runUntil(*world, 3, [&] {
            for (silk::GameObject* b : rootsNamed(*world, "Bullet")) seen.insert(b->id().packed());
            return false;
        });
        EXPECT_EQ(seen.size(), c.bullets);
        makeWorld();
    }
}

TEST_F(ClimbTest, BurstsStartBesideAHeroWhoHoldsStillAndWalkAwayFromHim) {
    LevelPlan plan;
    plan.config["bulletsShots"] = 8;
    plan.config["minBulletsBetweenShotsDelay"] = 0.2;
    plan.config["maxBulletsBetweenShotsDelay"] = 0.4;
    open(plan);
    const silk::Vector3 hero = heroAt();
    // Each bullet leaves its mark on the wall at its aim point.
    std::map<uint64_t, silk::Vector3> marks;
    runUntil(*world, 10, [&] {
        for (silk::GameObject* m : rootsNamed(*world, "BulletHit")) marks[m->id().packed()] = m->transform().position();
        return false;
    });
    // Without this floor the loop below would pass on an empty map.
    ASSERT_GT(marks.size(), 40u);
    float farthest = 0;
    for (const auto& [id, at] : marks) {
        // Only x and y count, the distance within the wall's plane. Depth is checked by itself
        // below.
        const float off = silk::Vector2(at.x - hero.x, at.y - hero.y).length();
        EXPECT_GT(off, 0.99f) << "never aimed at him";
        EXPECT_NEAR(at.z, hero.z - 0.2f, 1e-3f);
        farthest = std::max(farthest, off);
    }
    // With bulletsShots at 8 each gun fires 8 / 2 = 4 per burst, which is enough steps to pass 3
    // m.
    EXPECT_GT(farthest, 3.0f) << "a burst of four walks past where it started";
    EXPECT_EQ(health->_hp, 6) << "a burst hurts only a hero who moves into it";
}

TEST_F(ClimbTest, DriftingDronesMoveRoundTheHeroAndTheGroupKeepsPaceWithHim) {
    LevelPlan plan;
    plan.drones = {{"Still", {-2.5f, 2, 0}}, {"Drifter", {2.5f, 1, 0}, true}};
    open(plan);
    // Local positions leave out the group's own travel, so a change in them is the drone's drift
    // alone.
    const silk::Vector3 stillLocal = drone("Still")->transform().localPosition();
    const silk::Vector3 drifterStart = drone("Drifter")->transform().localPosition();
    const float groupZ = group->transform().position().z;
    const silk::Vector3 offset = group->transform().position() - heroAt();

    stick(1, 0);
    // At the hero's 5 m/s this carries him about 4 m. The 3 s of rest that follow give the group
    // time to close the gap before it is measured.
    runFor(*world, 0.8);
    letGo();
    runFor(*world, 3.0);
    const silk::Vector3 hero = heroAt();
    EXPECT_NEAR(group->transform().position().x, hero.x + offset.x, 0.1f) << "the group has caught up";
    EXPECT_NEAR(group->transform().position().y, hero.y + offset.y, 0.1f);
    EXPECT_NEAR(group->transform().position().z, groupZ, 1e-4f) << "its depth never changes";
    EXPECT_NEAR((drone("Still")->transform().localPosition() - stillLocal).length(), 0, 1e-4f);
    EXPECT_GT((drone("Drifter")->transform().localPosition() - drifterStart).length(), 0.3f);
    // Drifting places lie within 2 m sideways and 4 m up or down of the hero, eased into.
    const silk::Vector3 d = drone("Drifter")->transform().position();
    // The 0.2 beyond the 2 m sideways limit is room for the group, which may itself still trail
    // its place a little. The vertical bound below has the same margin.
    EXPECT_LE(std::fabs(d.x - hero.x), 2.2f);
    EXPECT_LE(std::fabs(d.y - hero.y), 4.2f);
}

}  // namespace
