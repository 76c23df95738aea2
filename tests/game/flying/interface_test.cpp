// What the player sees of the chase besides the hero: the camera that widens with speed, the villain
// pointer, the progress bar, the blinking task alert and the hold-and-release tip.

#include "engine/render/components/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/flying/camera_flying.h"
#include "game/flying/progress_slider.h"
#include "game/flying/tip_hold_and_release.h"
#include "game/flying/villain_pointer.h"
#include "tests/game/flying/fly_fixture.h"

namespace flytest {
namespace {

using Interface = FlyTest;

// The target is the starting angle of 60 scaled by forward speed over the limit of 20, so 3
// degrees for each metre per second, held between 60 and 90. The cases run wide, narrow, middle,
// so each one has to move the camera away from the angle the last one left.
TEST_F(Interface, TheFieldOfViewFollowsTheSpeedWithinItsBounds) {
    struct Case {
        float speedZ, fov;
    } cases[] = {
        {40, 90},   // twice the limit: 120 wanted, 90 at most
        {0, 60},    // standing: 0 wanted, 60 at least
        {25, 75},   // in between: 25 / 20 x 60
    };
    LevelPlan plan;
    plan.config = {{"fovChangeSpeed", 60}};  // follows within a frame, so each case reads its target
    open(plan);
    silk::CameraComponent& camera = *find<silk::CameraComponent>(*world, "MainCamera");
    const CameraFlying& follow = *find<CameraFlying>(*world, "MainCamera");
    // The expected angles in the table hold only with these two values, so they are checked first.
    EXPECT_FLOAT_EQ(follow._cameraStartFov, 60);
    EXPECT_FLOAT_EQ(follow._characterMaxForwardSpeed, 20);
    body->setUseGravity(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedZ);
        body->setVelocity({0, 0, c.speedZ});
        frames(*world, 2);
        // The speed is set again before the frame that is measured, so whatever the two frames
        // before did to it cannot shift the reading. The tolerance of 0.5 degrees allows an error
        // of only about 0.17 in speed.
        body->setVelocity({0, 0, c.speedZ});
        frames(*world, 1);
        EXPECT_NEAR(camera.fieldOfView, c.fov, 0.5f);
    }
}

TEST_F(Interface, TheCameraClosesUpOnItsPlaceBehindTheHeroWithoutTurning) {
    open();
    const CameraFlying& follow = *find<CameraFlying>(*world, "MainCamera");
    silk::Transform& camera = world->findByPath("MainCamera")->transform();
    EXPECT_EQ(follow._offset, (silk::Vector3{0, 2.5f, -8}));
    const silk::Quaternion turn = camera.rotation();
    hold(1.0);
    runFor(*world, 1.0);
    // Worked out after the run, because the place moves with the hero.
    const silk::Vector3 place = heroAt() + follow._offset;
    // This gap is the yardstick for the last check: a lag of 2 m here would have to shrink below 2
    // cm. Requiring more than 1 m first keeps that bound from becoming meaninglessly small.
    const float gap = silk::Vector3::distance(camera.position(), place);
    EXPECT_GT(gap, 1) << "it trails behind a moving hero";
    EXPECT_LT(camera.position().z, place.z);
    EXPECT_EQ(camera.rotation(), turn);
    body->setKinematic(true);  // he stops dead; the camera catches up
    runFor(*world, 6.0);
    EXPECT_LT(silk::Vector3::distance(camera.position(), heroAt() + follow._offset), gap * 0.01f);
}

TEST_F(Interface, ThePointerSitsOnTheVillainsHeadOnScreen) {
    LevelPlan plan;
    plan.extraObjects.push_back({{"name", "Canvas"}, {"components", Json::array({component("RectTransform"), component("Canvas")})},
                                 {"children", Json::array({{{"name", "Pointer"},
                                                            {"components", Json::array({component("RectTransform"), component("VillainPointer")})}}})}});
    open(plan);
    const VillainPointer& pointer = *find<VillainPointer>(*world, "Canvas/Pointer");
    // The plan hands the pointer no reference, so it has to have found the head by itself.
    ASSERT_EQ(pointer._villainHead.get(), world->findByPath("Villain/Model/Head"));
    hold(0.5);
    runFor(*world, 1.5);
    const silk::CameraComponent& camera = *find<silk::CameraComponent>(*world, "MainCamera");
    // Layout is run by hand so that the rectangle read below reflects where the last frame put the
    // pointer.
    silk::ui::UiSystem::of(*world).layout();
    const silk::Vector3 head = camera.worldToScreenPoint(pointer._villainHead->transform().position());
    const silk::Vector2 at = pointer.getComponent<silk::ui::RectTransform>()->screenCenter();
    EXPECT_NEAR(at.x, head.x, 2);
    EXPECT_NEAR(at.y, head.y, 2);
}

TEST_F(Interface, TheProgressBarMeasuresTheVillainFromStartToFinishAlongItsAxis) {
    LevelPlan plan;
    // The markers differ in X as well as Z, and the villain is later moved off both in X and Y, so
    // a bar that measured the full distance would miss the expected values.
    plan.extraObjects = Json::array({
        {{"id", "start"}, {"name", "Start"}, {"position", Json::array({5, 0, 10})}},
        {{"id", "end"}, {"name", "End"}, {"position", Json::array({-5, 0, 410})}},
        {{"name", "Bar"}, {"components", Json::array({component("RectTransform"), component("Slider", {{"interactable", false}}),
                                                       component("ProgressSlider", {{"_findVillainAtStart", true}, {"_slider", "bar"},
                                                                                    {"_start", "start"}, {"_finish", "end"}, {"_direction", "Z"}})})},
         {"id", "bar"}},
    });
    open(plan);
    const ProgressSlider& progress = *find<ProgressSlider>(*world, "Bar");
    const silk::ui::Slider& bar = *find<silk::ui::Slider>(*world, "Bar");
    EXPECT_EQ(progress._progressTarget.get(), &villain->gameObject());
    // The distance is signed, start minus finish along Z: 10 - 410 = -400. At Z 210 there is -200
    // left, half of the whole, which gives 0.5 below.
    EXPECT_FLOAT_EQ(progress._startDistanceToFinish, -400);
    EXPECT_FLOAT_EQ(bar.value(), 0) << "the villain starts on the start marker's Z";
    // Nothing is pressed in this test, so the chase has not begun and the villain stays where he
    // is put.
    villain->transform().setPosition({3, 7, 210});
    frames(*world, 1);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f) << "only Z counts";
    villain->transform().setPosition({0, 0, 410});
    frames(*world, 1);
    EXPECT_FLOAT_EQ(bar.value(), 1);
}

// The alert begins shown and repeats each second: 0.6 s on, then 0.4 s off.
TEST_F(Interface, TheTaskAlertBlinksAndTheTipGoesTwoSecondsAfterItIsTurnedOff) {
    LevelPlan plan;
    plan.extraObjects = Json::array({
        {{"name", "Task"}, {"components", Json::array({component("TaskFlying", {{"_alert", "alert"}})})},
         {"children", Json::array({{{"id", "alert"}, {"name", "Alert"}}})}},
        {{"name", "Tip"}, {"components", Json::array({component("TipHoldAndRelease")})}},
    });
    open(plan);
    const double start = world->clock().time - kFrame;
    std::vector<std::pair<double, bool>> changes;
    bool was = shown("Task/Alert");
    // Running to 2.05 s takes in the change due at 2.0 with its tolerance and stops well before
    // the next one at 2.6, so exactly four are expected.
    while (world->clock().time < start + 2.05) {
        frames(*world, 1);
        // The assignment inside the call flips the remembered state and records the new one, so a
        // frame without a change adds nothing.
        if (shown("Task/Alert") != was) changes.emplace_back(world->clock().time - start, was = !was);
    }
    // Stops the test here if the count is wrong, since the loop below reads four entries.
    ASSERT_EQ(changes.size(), 4u);
    const double expected[] = {0.6, 1.0, 1.6, 2.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(changes[i].first, expected[i], 0.02);
        // Odd entries are the alert coming back on, even ones are it going off.
        EXPECT_EQ(changes[i].second, i % 2 == 1);
    }

    ASSERT_TRUE(world->findByPath("Tip")->getComponent<TipHoldAndRelease>()->callOp("Off"));
    runFor(*world, 1.9);
    // The tip is looked up by path again at each check, since a pointer kept from before would
    // outlive the object. It must still be there at 1.9 s and be gone by 2.05 s.
    EXPECT_NE(world->findByPath("Tip"), nullptr);
    runFor(*world, 0.15);
    EXPECT_EQ(world->findByPath("Tip"), nullptr);
}

}  // namespace
}  // namespace flytest
