// The flying hero: holding swings him forward and up on a web, letting go (or holding too long) rolls
// him into a fall, the ground makes him run, a wall makes him climb or run up it, a ring throws him
// forward, and nothing the finger does counts before the game starts or after the villain is reached.

#include "engine/core/time.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/trail_renderer.h"
#include "game/flying/ring_flying.h"
#include "tests/game/flying/fly_fixture.h"
#include "tests/support/expect_near.h"

namespace flytest {
namespace {

using Hero = FlyTest;

TEST_F(Hero, HoldingSwingsForwardAndUpOnAWebAnchoredAboveTheHand) {
    open();
    ASSERT_EQ(state(), CharacterStates::Idle);
    press();
    EXPECT_EQ(state(), CharacterStates::Flying);
    EXPECT_TRUE(heroAnimator().getFlag("isFlying"));
    EXPECT_FLOAT_EQ(hero->_maxForwardSpeed, 35);
    ASSERT_EQ(heroWeb().positionCount(), 2);
    const silk::Vector3 anchor = heroWeb().position(1);

    runFor(*world, 1.0);
    EXPECT_EQ(state(), CharacterStates::Flying);
    EXPECT_GT(heroAt().y, 2.0f);
    EXPECT_GT(heroAt().z, 5.0f);
    EXPECT_GT(body->velocity().y, 0);
    // The anchor stays where the swing put it, 50 m over the hand; only point 0 follows the hand.
    EXPECT_EQ(heroWeb().position(1), anchor);
    EXPECT_NEAR(heroWeb().position(0).z, world->findByPath("Hero/View/Hand")->transform().position().z, 0.01f);
}

TEST_F(Hero, ReleasingRollsWithAPlayerClipAndRunningOutOfTimeWithAnAutomaticOne) {
    open();
    hold(0.5);
    EXPECT_EQ(state(), CharacterStates::Falling);
    EXPECT_EQ(heroWeb().positionCount(), 1);
    EXPECT_FALSE(heroAnimator().getFlag("isFlying"));
    EXPECT_EQ(airRollClip(), "air_roll_flip");
    EXPECT_FLOAT_EQ(heroAnimator().getNumber("airRollMultiplier"), 1.5f);

    // A new press swings again; held past maxFlyingTime the swing ends by itself.
    press();
    ASSERT_EQ(state(), CharacterStates::Flying);
    const double swingStart = world->clock().time;
    ASSERT_TRUE(runUntil(*world, 3, [&] { return state() != CharacterStates::Flying; }));
    EXPECT_NEAR(world->clock().time - swingStart, 2.0, 0.05);
    EXPECT_EQ(state(), CharacterStates::Falling);
    EXPECT_EQ(airRollClip(), "air_roll_spin");
    EXPECT_FLOAT_EQ(heroAnimator().getNumber("airRollMultiplier"), 0.75f);
    release();
    EXPECT_EQ(state(), CharacterStates::Falling) << "a late release changes nothing";
}

TEST_F(Hero, TheSpeedLimitRisesAtEachSwingAndDecaysBackWhileFalling) {
    open();
    hold(0.3);
    EXPECT_FLOAT_EQ(hero->_maxForwardSpeed, 35);
    runFor(*world, 1.0);
    EXPECT_NEAR(hero->_maxForwardSpeed, 25 - 10 * kFrame, 0.2);
    runFor(*world, 3.0);
    // Never below the normal limit, at most one step above it.
    EXPECT_GE(hero->_maxForwardSpeed, 20);
    EXPECT_LE(hero->_maxForwardSpeed, 20 + 10 * kFrame);
}

TEST_F(Hero, AFasterHeroIsBrakedBackToTheLimit) {
    open();
    hold(0.2);
    runFor(*world, 3.0);  // the limit is back at 20
    body->setVelocity({0, 0, 40});
    runFor(*world, 0.2);
    EXPECT_LT(body->velocity().z, 40 - 5);
    runFor(*world, 2.0);
    EXPECT_NEAR(body->velocity().z, 20, 1.5);
}

TEST_F(Hero, TheModelTurnsOnlyOnceTheFirstSwingHasLastedAFifthOfASecond) {
    open();
    silk::Transform& view = world->findByPath("Hero/View")->transform();
    press();
    runFor(*world, 0.15);
    EXPECT_FALSE(hero->_isStarted);
    EXPECT_EQ(view.rotation(), silk::Quaternion::identity());
    runFor(*world, 0.15);
    EXPECT_TRUE(hero->_isStarted);
    EXPECT_GT(silk::Quaternion::angle(view.rotation(), silk::Quaternion::identity()), 1.0f);
    EXPECT_EQ(hero->transform().rotation(), silk::Quaternion::identity()) << "the root never turns";
}

TEST_F(Hero, LandingOnTheGroundRunsWithTheModelUpright) {
    open();
    hold(0.8);
    ASSERT_EQ(state(), CharacterStates::Falling);
    ASSERT_TRUE(runUntil(*world, 6, [&] { return state() == CharacterStates::Running; }));
    EXPECT_TRUE(heroAnimator().getFlag("isGrounded"));
    // Set upright on landing, then turned along the run (forward, a little towards the hand).
    EXPECT_LT(silk::Quaternion::angle(world->findByPath("Hero/View")->transform().rotation(), silk::Quaternion::identity()), 5.0f);
    EXPECT_NEAR(heroAt().y, 0, 0.2);
    // He keeps running forward under the normal limit, and a press takes him up again.
    const float z = heroAt().z;
    runFor(*world, 1.0);
    EXPECT_GT(heroAt().z, z + 10);
    press();
    EXPECT_EQ(state(), CharacterStates::Flying);
    EXPECT_FALSE(heroAnimator().getFlag("isGrounded"));
}

TEST_F(Hero, AWallIsClimbedOrRunUpAndLeftOverTheTop) {
    struct Case {
        bool wallRun;
        float speed;
    } cases[] = {{false, 5}, {true, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallRun ? "wall run" : "climb");
        restart();
        LevelPlan plan;
        plan.config = {{"toggleWallRun", c.wallRun}};
        // A 10 m block across the lane 12 m ahead, its face on Walls, its long roof walkable (a cap
        // standing proud of the wall's top, as the city's are).
        plan.extraObjects.push_back(box("Block", "Walls", {0, 5, 42}, {20, 10, 60}));
        plan.extraObjects.push_back(box("Roof", "Ground", {0, 10.15f, 42.2f}, {20, 0.3f, 59.6f}));
        open(plan);
        hold(0.15);
        ASSERT_TRUE(runUntil(*world, 5, [&] { return state() == CharacterStates::Climbing; }));
        EXPECT_EQ(heroWeb().positionCount(), 1);
        EXPECT_EQ(heroAnimator().getFlag("isWall"), !c.wallRun);
        EXPECT_EQ(heroAnimator().getFlag("isGrounded"), c.wallRun);
        press();
        EXPECT_EQ(state(), CharacterStates::Climbing) << "presses do nothing on a wall";
        release();
        if (c.wallRun) {
            runFor(*world, 0.3);
            const silk::Transform& view = world->findByPath("Hero/View")->transform();
            EXPECT_NEAR(view.localPosition().z, 1, 1e-4);
            EXPECT_LT(silk::Quaternion::angle(view.rotation(), silk::Quaternion::euler(270, 0, 0)), 0.5f);
        }

        const float y = heroAt().y;
        runFor(*world, 0.2);
        if (state() == CharacterStates::Climbing) {
            EXPECT_NEAR(heroAt().y - y, c.speed * 0.2f, c.speed * 0.05f);
        }
        ASSERT_TRUE(runUntil(*world, 3, [&] { return state() == CharacterStates::Falling; }));
        EXPECT_FALSE(heroAnimator().getFlag("isWall"));
        EXPECT_GT(body->velocity().y, 10) << "thrown up off the top";
        ASSERT_TRUE(runUntil(*world, 5, [&] { return state() == CharacterStates::Running; }));
        runFor(*world, 0.2);
        EXPECT_NEAR(heroAt().y, 10.3, 0.1) << "running on the roof";
        EXPECT_EQ(state(), CharacterStates::Running);
        if (c.wallRun) {
            const silk::Transform& view = world->findByPath("Hero/View")->transform();
            EXPECT_NEAR(view.localPosition().z, 0, 1e-4);
        }
    }
}

TEST_F(Hero, ARingThrowsHimForwardAndLightsTheTrailsUntilTheyRunOut) {
    LevelPlan plan;
    plan.extraObjects.push_back(ring("Ring1", {0, 1.5f, 12}));
    plan.extraObjects.push_back(ring("Ring2", {0, 1.5f, 60}));
    open(plan);
    // Running along the ground at the normal limit.
    hold(0.1);
    ASSERT_TRUE(runUntil(*world, 3, [&] { return state() == CharacterStates::Running; }));
    float before = 0;
    ASSERT_TRUE(runUntil(*world, 3, [&] {
        if (!shown("Ring1/Fx")) before = body->velocity().z;
        return shown("Ring1/Fx");
    }));
    EXPECT_GT(body->velocity().z, before + 25) << "an impulse of 50 on a body of 1.5";
    EXPECT_EQ(find<silk::MeshRenderer>(*world, "Ring1")->material.path(), "materials/ground.json");
    EXPECT_TRUE(shown("Hero/View/Trail1") && shown("Hero/View/Trail2") && shown("Hero/SpeedFx"));
    const float trailTime = find<silk::TrailRenderer>(*world, "Hero/View/Trail1")->time;
    EXPECT_NEAR(trailTime, body->velocity().z / 20 * 0.1f, 0.02f);
    const double firstRing = world->clock().time;

    // The second ring, reached within three seconds, restarts the wait.
    ASSERT_TRUE(runUntil(*world, 3, [&] { return shown("Ring2/Fx"); }));
    const double secondRing = world->clock().time;
    ASSERT_LT(secondRing - firstRing, 3.0);
    ASSERT_TRUE(runUntil(*world, 4, [&] { return !shown("Hero/SpeedFx"); }));
    EXPECT_NEAR(world->clock().time - secondRing, 3.0, 0.05);
    EXPECT_FALSE(shown("Hero/View/Trail1") || shown("Hero/View/Trail2"));
}

TEST_F(Hero, TouchesCountOnlyOnceTheGameHasStarted) {
    LevelPlan plan;
    plan.isGameStart = false;
    open(plan);
    const silk::Vector3 start = heroAt();
    hold(0.3);
    runFor(*world, 1.0);
    EXPECT_EQ(state(), CharacterStates::Idle);
    EXPECT_NEAR(heroAt().z, start.z, 0.01) << "he stands still on his pad";
    EXPECT_FALSE(villain->_isStarted);
    global->isGameStart = true;
    press();
    EXPECT_EQ(state(), CharacterStates::Flying);
    EXPECT_TRUE(villain->_isStarted);
}

TEST_F(Hero, SetStateOnlySetsTheState) {
    open();
    ASSERT_TRUE(hero->callOp("SetState", silk::Arg{static_cast<int>(CharacterStates::Running)}));
    EXPECT_EQ(state(), CharacterStates::Running);
    EXPECT_FALSE(heroAnimator().getFlag("isGrounded"));
}

}  // namespace
}  // namespace flytest
