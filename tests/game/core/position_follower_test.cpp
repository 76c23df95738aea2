// PositionFollower: keeps its offset to the followed object, closing the gap at its rate per second.

#include "engine/core/describe.h"
#include "game/core/position_follower.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;

// The expected x is 10 times the fraction lerpSpeed * dt, with that fraction held to at most 1. A
// rate of 5 over 0.1 s gives 0.5 and x = 5; a rate of 50 gives 5, cut to 1, so the camera stops at
// 10 and does not overshoot.
struct FollowCase {
    const char* name;
    float lerpSpeed;
    float dt;
    float expectedX;  // after the followed object jumped from x = 0 to x = 10
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the case by
// name in failure messages.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class Follow : public CoreTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Follow, MovesThatFractionOfTheWayKeepingTheOffsetAndNotTheRotation) {
    const FollowCase& c = GetParam();
    silk::World world;
    world.createScene("S");
    silk::GameObject* hero = world.createObject("Hero");
    silk::GameObject* camera = world.createObject("Camera");
    camera->transform().setPosition({0, 3, -5});
    auto* follower = camera->addComponent<PositionFollower>();
    follower->_character = hero;
    follower->_lerpSpeed = c.lerpSpeed;
    // The hero still stands at the origin, so the offset equals the camera's own position. This
    // frame must come before the hero's jump, or the jump would be absorbed into the offset and
    // leave no gap to close.
    world.frame(c.dt);  // before the first frame the offset is taken
    EXPECT_EQ(follower->_offset, silk::Vector3(0, 3, -5));

    hero->transform().setPosition({10, 0, 0});
    // With the quarter turn, an offset that turned with the hero would swing the camera off z =
    // -5, and a copied rotation would show in its y angle.
    hero->transform().setEulerAngles({0, 90, 0});
    world.frame(c.dt);
    EXPECT_NEAR(camera->transform().position().x, c.expectedX, 1e-4);
    EXPECT_NEAR(camera->transform().position().y, 3, 1e-4);
    EXPECT_NEAR(camera->transform().position().z, -5, 1e-4);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 0, 1e-3);
}

// The last argument makes the case name part of the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rates, Follow,
                         ::testing::Values(FollowCase{"half_way", 5.0f, 0.1f, 5.0f},
                                           FollowCase{"clamped_to_the_goal", 50.0f, 0.1f, 10.0f},
                                           FollowCase{"zero_rate_stays", 0.0f, 0.1f, 0.0f}),
                         [](const ::testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

TEST_F(CoreTest, FollowerWithoutTargetReportsItAndStaysPut) {
    silk::World world;
    world.createScene("S");
    silk::GameObject* camera = world.createObject("Camera");
    camera->transform().setPosition({1, 2, 3});
    silk::log::Capture log;
    // The followed object is left unset on purpose.
    camera->addComponent<PositionFollower>()->_lerpSpeed = 5;
    frames(world, 3);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "Camera: PositionFollower has nothing to follow"));
    EXPECT_EQ(camera->transform().position(), silk::Vector3(1, 2, 3));
}

TEST_F(CoreTest, FollowerStopsWhenTheFollowedObjectIsDestroyed) {
    silk::World world;
    world.createScene("S");
    silk::GameObject* hero = world.createObject("Hero");
    silk::GameObject* camera = world.createObject("Camera");
    auto* follower = camera->addComponent<PositionFollower>();
    follower->_character = hero;
    // Both objects start at the origin, so the offset is zero, and the high rate lets the camera
    // reach x = 4 in the one frame before the hero is destroyed.
    follower->_lerpSpeed = 100;
    frames(world, 1);
    hero->transform().setPosition({4, 0, 0});
    frames(world, 1);
    world.destroy(hero);
    // Several frames without the hero show that the camera holds its last place and does not drift
    // back to the origin.
    frames(world, 3);
    EXPECT_EQ(camera->transform().position(), silk::Vector3(4, 0, 0));
}

}  // namespace
