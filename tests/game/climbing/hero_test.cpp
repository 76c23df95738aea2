// The climbing hero: the stick moves him in the plane of the wall and turns him head first, the
// countdown and the hits kill him, and the retry puts him back where he fell.

#include <cmath>

#include "engine/core/quaternion.h"
#include "engine/physics/components/sphere_collider.h"
#include "engine/tween/tweens.h"
#include "tests/game/climbing/climb_fixture.h"

namespace {

using climbtest::ClimbTest;
using climbtest::LevelPlan;

// The roll of the hero about the wall's normal, in degrees.
float roll(const silk::Transform& t) {
    // Only the up vector is needed. Upright, it is (0, 1) and gives 0 degrees; head to the right,
    // it is (1, 0) and gives atan2(-1, 0) = -90, the value the "right" case expects.
    const silk::Vector3 up = t.up();
    return std::atan2(-up.x, up.y) * silk::kRadToDeg;
}

TEST_F(ClimbTest, StickMovesHimInTheWallPlaneAndTurnsHimHeadFirst) {
    struct Case {
        const char* what;
        float h, v;
        bool gameStart;
        float expectRoll;  // NAN: must not turn
        bool moves;
    };
    // For down-left the head points along (-0.6, -0.8). atan2(0.6, 0.8) is about 36.9 degrees, so
    // the expected roll is about 143.1. The stick there has length 1, as in the straight cases.
    const Case cases[] = {
        {"up", 0, 1, true, 0, true},
        {"right", 1, 0, true, -90, true},
        {"down-left", -0.6f, -0.8f, true, 180 - std::atan2(0.6f, 0.8f) * silk::kRadToDeg, true},
        {"a deflection of 0.01 moves but does not turn", 0.01f, 0, true, NAN, true},
        {"before the level has started", 1, 0, false, NAN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelPlan plan;
        plan.isGameStart = c.gameStart;
        // In one second he climbs at most about 5 m, so a trigger at 50 cannot take the controls
        // away in the middle of a case.
        plan.roofHeight = 50;
        open(plan);
        // He starts turned a little, so "does not turn" shows.
        hero->transform().setRotation(silk::Quaternion::euler(0, 0, 10));
        const silk::Vector3 from = heroAt();
        stick(c.h, c.v);
        runFor(*world, 1.0);

        const silk::Vector3 moved = heroAt() - from;
        const float length = std::sqrt(c.h * c.h + c.v * c.v);
        // The animator gets the stick's length even before the level has started, when the hero
        // himself must stay put. That is why this check stands outside the branch on moves.
        EXPECT_NEAR(animator()->getNumber("speed"), length, 1e-4f) << "speed follows the stick in every case";
        EXPECT_NEAR(moved.z, 0, 1e-4f);
        if (c.moves) {
            // After exactly one second the distance equals the velocity, 5 m/s times the
            // deflection: 5 m for a full push, 0.05 m for 0.01.
            EXPECT_NEAR(moved.x, 5 * c.h, 0.15f);
            EXPECT_NEAR(moved.y, 5 * c.v, 0.15f);
        } else {
            EXPECT_NEAR(moved.length(), 0, 1e-4f);
        }
        // NAN compares unequal to everything, itself included, so it has to be found with isnan.
        // The other branch uses deltaAngle because two rolls on either side of 180 degrees are
        // close together though their numbers are far apart.
        if (std::isnan(c.expectRoll)) EXPECT_NEAR(roll(hero->transform()), 10, 0.01f);
        else EXPECT_NEAR(silk::deltaAngle(roll(hero->transform()), c.expectRoll), 0, 0.5f);

        // Letting go stops him at once: no momentum of his own.
        letGo();
        // Two frames let the released stick take effect before the resting position is read. From
        // there he must not move at all.
        frames(*world, 2);
        const silk::Vector3 stopped = heroAt();
        runFor(*world, 0.5);
        EXPECT_NEAR((heroAt() - stopped).length(), 0, 1e-3f);
        makeWorld();
    }
}

TEST_F(ClimbTest, CountdownShowsWholeSecondsTurnsRedBelowSixAndKillsAtZero) {
    open();
    EXPECT_EQ(seconds()->color(), silk::Color::white());
    health->SetGameStart();
    frames(*world, 1);
    // The countdown starts at 20 and the text drops the fraction, so one frame is enough to show
    // 19.
    EXPECT_EQ(seconds()->text(), "19");

    runFor(*world, 13.9);  // about 6.08 left
    EXPECT_EQ(seconds()->text(), "6");
    EXPECT_EQ(seconds()->color(), silk::Color::white());
    // This takes about 6.08 down to about 5.88, across the point where both the whole second and
    // the colour change.
    runFor(*world, 0.2);
    EXPECT_EQ(seconds()->text(), "5");
    EXPECT_EQ(seconds()->color(), silk::Color::red());
    EXPECT_FALSE(loseShown());

    const silk::Vector3 droneAt = drone("DroneA")->transform().position();
    // About 5.9 s remain, so 6.5 s leaves room for the last frames without hiding a countdown that
    // runs slow.
    ASSERT_TRUE(runUntil(*world, 6.5, [&] { return loseShown(); }));
    EXPECT_EQ(seconds()->text(), "0");
    EXPECT_EQ(seconds()->color(), silk::Color::red());
    EXPECT_EQ(health->_second, 0);
    EXPECT_FALSE(health->_isGameStart);
    EXPECT_FALSE(shown("Canvas/PlayScreen"));
    EXPECT_TRUE(log.contains("[GA EVENT] - level 3 failed"));
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 3", "fail 3"}));

    // He lets go and falls; the drones stop where they are.
    EXPECT_TRUE(animator()->getFlag("isFalling"));
    EXPECT_FALSE(hero->enabled());
    EXPECT_FALSE(find<CameraClimbing>(*world, "MainCamera")->enabled());
    EXPECT_FALSE(collider()->enabled());
    EXPECT_FALSE(group->enabled());
    EXPECT_FALSE(drone("DroneA")->enabled());
    EXPECT_EQ(health->_dieEnemiesPositions.size(), 2u);
    // The position was read up to six seconds before the death, and the group may have eased along
    // a little since, hence the loose half metre.
    EXPECT_NEAR((health->_dieEnemiesPositions[0] - droneAt).length(), 0, 0.5f);
    const float fellFrom = heroAt().y;
    runFor(*world, 1.0);
    EXPECT_LT(heroAt().y, fellFrom - 3);
    runFor(*world, 3.0);
    // Four seconds after the death there is still just the start and one fail, so reaching zero is
    // not reported again on later frames.
    EXPECT_EQ(levelRecords().size(), 2u) << "the countdown kills him once";
}

TEST_F(ClimbTest, SixProjectileHitsKillAndHitsAtZeroChangeNothing) {
    open();
    ASSERT_EQ(health->_hp, 6);
    EXPECT_EQ(bar()->maxValue(), 6);
    EXPECT_EQ(bar()->value(), 6);

    // A bullet and a stray object that is no projectile, each put on the hero.
    silk::LoadReport report;
    silk::GameObject* bulletProto = silk::loadTemplate("templates/climbing/bullet.json", report);
    ASSERT_TRUE(bulletProto) << report.summary();
    // Puts a copy of the object on the hero, gives the physics three frames to report the contact,
    // then removes it and waits two more, so that each call is a hit of its own.
    auto hitWith = [&](const silk::GameObject& proto) {
        silk::GameObject* b = world->instantiate(proto, heroAt(), {});
        frames(*world, 3);
        world->destroy(b);
        frames(*world, 2);
    };
    // It is a trigger on a kinematic body and touches him as a projectile would; what it lacks is
    // the Projectile tag, so the tag alone decides.
    silk::GameObject stray("Stray");
    stray.addComponent<silk::Rigidbody>()->setKinematic(true);
    stray.addComponent<silk::SphereCollider>()->setTrigger(true);
    hitWith(stray);
    EXPECT_EQ(health->_hp, 6) << "only what is tagged Projectile hurts";

    // Five hits take 6 down to 1, the last value at which he still lives. The sixth then shows
    // that death comes at 0 and not before.
    for (int i = 0; i < 5; ++i) hitWith(*bulletProto);
    EXPECT_EQ(health->_hp, 1);
    EXPECT_EQ(bar()->value(), 1);
    EXPECT_FALSE(loseShown());
    hitWith(*bulletProto);
    EXPECT_EQ(health->_hp, 0);
    EXPECT_TRUE(loseShown());

    // The call goes straight to the health component, without a collision, so it is the guard at
    // zero that is tested. The records below show that it does not report a second fail either.
    health->TakeDamage();
    EXPECT_EQ(health->_hp, 0) << "never below zero";
    EXPECT_EQ(levelRecords(), (std::vector<std::string>{"start 3", "fail 3"}));
}

TEST_F(ClimbTest, RetryRevivesWhereHeFellWithFullHealthAndAFreshCountdown) {
    open();
    health->SetGameStart();
    // Climbing away from the start first makes the place where he fell differ from the place where
    // he began, so a retry that went back to the start would fail.
    stick(1, 1);
    runFor(*world, 1.0);
    letGo();
    frames(*world, 2);
    // Two deaths: after the retry the drones must stand where they stood at the second one.
    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death == 0 ? "first death" : "second death");
        while (health->_hp > 1) health->TakeDamage();
        // The x is 4 at the first death and 5 at the second. A position kept from the first death
        // would be a metre off and fail the 1e-3 check after the second retry.
        drone("DroneB")->transform().setPosition(silk::Vector3{4.0f + death, 12, -4});
        // The positions to compare with are read after this frame, so whatever the frame does to
        // the hero and the drone is already in them when the last hit falls.
        frames(*world, 1);
        const silk::Vector3 fellAt = heroAt();
        const silk::Vector3 droneAt = drone("DroneB")->transform().position();
        health->TakeDamage();
        ASSERT_TRUE(loseShown());
        runFor(*world, 1.5);  // he falls, the group would have moved on
        // The drone is moved far off, so only Retry itself can bring it back to where it stood.
        drone("DroneB")->transform().setPosition(silk::Vector3{-9, -9, -9});
        EXPECT_LT(heroAt().y, fellAt.y - 1);

        health->Retry();
        EXPECT_FALSE(loseShown());
        EXPECT_TRUE(shown("Canvas/PlayScreen"));
        EXPECT_EQ(health->_hp, 6);
        EXPECT_EQ(bar()->value(), 6);
        // No frame has run since Retry, so the value is exactly 20. One frame later the text would
        // already read 19.
        EXPECT_EQ(health->_second, 20);
        EXPECT_EQ(seconds()->text(), "20");
        EXPECT_EQ(seconds()->color(), silk::Color::white());
        EXPECT_TRUE(health->_isGameStart);
        EXPECT_FALSE(animator()->getFlag("isFalling"));
        EXPECT_NEAR((heroAt() - fellAt).length(), 0, 1e-3f);
        EXPECT_NEAR((drone("DroneB")->transform().position() - droneAt).length(), 0, 1e-3f);
        EXPECT_TRUE(hero->enabled() && group->enabled() && drone("DroneB")->enabled() && collider()->enabled());
        EXPECT_TRUE(drone("DroneB")->isSequenceRunning("ShootingRockets")) << "the drones attack anew";

        // He hangs where he was put and climbs on.
        runFor(*world, 0.5);
        EXPECT_NEAR((heroAt() - fellAt).length(), 0, 1e-2f);
        stick(0, 1);
        runFor(*world, 0.5);
        letGo();
        frames(*world, 2);
        // Half a second at 5 m/s is about 2.5 m; asking for 2 leaves room for the first and last
        // frames.
        EXPECT_GT(heroAt().y, fellAt.y + 2);
    }
}

}  // namespace
