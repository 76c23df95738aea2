// The villains: they wait for the first touch, dash ahead, keep ahead of the hero at his height and
// wait for him at the finish; the web villain swings and falls on its own rhythm on the way.

#include <set>

#include "engine/physics/components/box_collider.h"
#include "game/flying/villain_flying_web.h"
#include "tests/game/flying/fly_fixture.h"
#include "tests/support/expect_near.h"

namespace flytest {
namespace {

using Villain = FlyTest;

silk::BoxCollider& villainBox(const VillainFlyingHoverboard& v) { return *v.getComponent<silk::BoxCollider>(); }

TEST_F(Villain, DashesAtTheFirstTouchThenKeepsAheadOfTheHeroAtHisHeight) {
    open();
    runFor(*world, 1.0);
    EXPECT_FALSE(villain->_isStarted);
    EXPECT_FALSE(villainBox(*villain).enabled());
    EXPECT_FLOAT_EQ(villain->_speed, 3) << "minimum and maximum are both 3 by default";

    press();
    EXPECT_TRUE(villain->_isStarted);
    runFor(*world, 0.25);
    EXPECT_LT(silk::Quaternion::angle(villain->transform().rotation(), silk::Quaternion::identity()), 0.5f);
    EXPECT_FALSE(villain->_move);
    runFor(*world, 1.0);
    EXPECT_NEAR(villain->transform().position().z, 100, 0.5);
    EXPECT_TRUE(villain->_move);
    EXPECT_TRUE(villainBox(*villain).enabled());

    // Swinging up for a while: the villain follows his height, 3 m over him plus _offset.y (-3).
    runFor(*world, 1.5);
    release();
    runFor(*world, 0.5);
    EXPECT_NEAR(villain->transform().position().y, heroAt().y, 2.5);
    EXPECT_GT(villain->transform().position().z, heroAt().z + 70);
    EXPECT_LT(villain->transform().position().z, heroAt().z + 90);
    EXPECT_FLOAT_EQ(villain->transform().position().x, 0);
}

TEST_F(Villain, TheForwardRateIsDrawnAfreshEveryTwoSeconds) {
    LevelPlan plan;
    plan.config = {{"villainMinPositionLerpSpeedZ", 2}, {"villainMaxPositionLerpSpeedZ", 6}};
    open(plan);
    std::vector<float> rates;
    for (int i = 0; i < 6; ++i) {
        rates.push_back(villain->_speed);
        EXPECT_GE(villain->_speed, 2);
        EXPECT_LE(villain->_speed, 6);
        runFor(*world, 1.0);
        EXPECT_EQ(villain->_speed, rates.back()) << "unchanged within the two seconds";
        runFor(*world, 1.0);
    }
    EXPECT_NE(std::set<float>(rates.begin(), rates.end()).size(), 1u);
}

TEST_F(Villain, AtTheFinishItTurnsToFaceTheHeroAndReachesTowardsHim) {
    LevelPlan plan;
    plan.finishZ = 104;
    open(plan);
    press();
    runFor(*world, 1.6);
    EXPECT_FALSE(villain->_moveForward);
    EXPECT_FLOAT_EQ(villain->_ySpeedMutliplier, 10);
    EXPECT_LT(silk::Quaternion::angle(villain->transform().rotation(), silk::Quaternion::euler(0, 180, 0)), 0.5f);
    silk::test::expectNear(villainBox(*villain).center(), {0, 1, 7});
    silk::test::expectNear(villainBox(*villain).size(), {1, 6, 15});
    const float z = villain->transform().position().z;
    runFor(*world, 1.0);
    EXPECT_FLOAT_EQ(villain->transform().position().z, z) << "it waits where it is";
}

TEST_F(Villain, AWebVillainSwingsEveryFiftyMetresAndFallsBetweenSwings) {
    LevelPlan plan;
    plan.webVillain = true;
    // Low enough to come within 5 m of the ground before its first fall (2 to 3 s) is over.
    plan.villainAt = {0, 11, 10};
    open(plan);
    auto* web = dynamic_cast<VillainFlyingWeb*>(villain);
    ASSERT_NE(web, nullptr);
    silk::Animator& animator = *web->_animator;
    silk::LineRenderer& line = *web->_lineRenderer;
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_NEAR(line.position(1).y - web->_webStartPosition->transform().position().y, 80, 1e-3);
    EXPECT_GE(web->_flyTime, 2);
    EXPECT_LE(web->_flyTime, 3);

    // The first touch lets go: it rolls and falls at 10 m/s.
    press();
    EXPECT_FALSE(animator.getFlag("isFlying"));
    EXPECT_EQ(line.positionCount(), 1);
    runFor(*world, 1.25);
    ASSERT_TRUE(web->_move);
    const float y = web->transform().position().y;
    runFor(*world, 0.2);
    EXPECT_NEAR(web->transform().position().y, y - 2, 0.1);

    // Within 5 m of the ground it shoots a web and rises at 4 m/s.
    ASSERT_TRUE(runUntil(*world, 2, [&] { return animator.getFlag("isFlying"); }));
    EXPECT_LE(web->transform().position().y, 5.2f);
    EXPECT_EQ(line.positionCount(), 2);
    const silk::Vector3 swungAt = web->_lastSwingPosition;
    const float low = web->transform().position().y;
    runFor(*world, 0.25);
    EXPECT_NEAR(web->transform().position().y, low + 1, 0.1);

    // Its pending let-go sequence still ends with a swing of its own.
    ASSERT_TRUE(runUntil(*world, 3, [&] { return web->_lastSwingPosition != swungAt; }));

    // Fifty metres from its last swing it lets go again.
    ASSERT_TRUE(runUntil(*world, 10, [&] { return web->_webShooted; }));
    EXPECT_GT(silk::Vector3::distance(web->_lastSwingPosition, web->transform().position()), 50);
    EXPECT_FALSE(animator.getFlag("isFlying"));
}

TEST_F(Villain, AWebVillainNearTheFinishFollowsTheHeroAndHangsThereFacingHim) {
    LevelPlan plan;
    plan.webVillain = true;
    plan.villainAt = {0, 12, 10};
    plan.finishZ = 140;
    open(plan);
    auto* web = dynamic_cast<VillainFlyingWeb*>(villain);
    ASSERT_NE(web, nullptr);
    press();
    ASSERT_TRUE(runUntil(*world, 5, [&] { return web->_lerpPlayer; }));
    EXPECT_GT(web->transform().position().z, 140 - 30);
    ASSERT_TRUE(runUntil(*world, 5, [&] { return web->_isOnFinish; }));
    EXPECT_FALSE(web->_moveForward);
    EXPECT_EQ(web->_lineRenderer->positionCount(), 2);
    EXPECT_TRUE(web->_animator->getFlag("isGrounded"));
    runFor(*world, 0.3);
    EXPECT_LT(silk::Quaternion::angle(web->transform().rotation(), silk::Quaternion::euler(0, 180, 0)), 0.5f);
    silk::test::expectNear(villainBox(*web).size(), {1, 6, 15});
    // Its let-go rhythm is over: no more swings, whatever the distance.
    runFor(*world, 4.0);
    EXPECT_FALSE(web->_webShooted);
    EXPECT_EQ(web->_lineRenderer->positionCount(), 2);
}

}  // namespace
}  // namespace flytest
