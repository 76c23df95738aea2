// The progress bar (one step per point, each filling over 1.8 seconds, full at the win) and the
// camera that keeps its place behind the hero.

#include "engine/ui/slider.h"
#include "game/webfighting/hero/camera_web_fighting.h"
#include "game/webfighting/interface/web_fighting_progress_slider.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::PointPlan;
using silk::Vector3;

TEST_F(FightTest, ProgressBarStepsOncePerPointAndIsFullAtTheWin) {
    LevelPlan plan;
    // Three points without enemies, so nothing has to be fought: two swings and the last point's
    // own clearing account for the three steps.
    plan.points = {PointPlan{}, PointPlan{{0, 0, 20}, {}}, PointPlan{{0, 0, 40}, {}}};
    plan.extraObjects = Json::array({
        {{"name", "Canvas"}, {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
         {"children", Json::array({{{"id", "bar"}, {"name", "Bar"}, {"components", Json::array({
             {{"type", "RectTransform"}}, {{"type", "Slider"}, {"fields", {{"interactable", false}}}},
             {{"type", "WebFightingProgressSlider"}, {"fields", {{"slider", "bar"}}}}})}}})}}});
    open(plan);
    auto* bar = find<silk::ui::Slider>(*world, "Canvas/Bar");
    EXPECT_FLOAT_EQ(bar->maxValue(), 3) << "one step per point";

    // Point 0 is empty: the crosshair is up at once. Each swing fills a step from its middle.
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        // The point number is checked along with the jump, so the second pass cannot act on a jump
        // that still belongs to the first point.
        ASSERT_TRUE(runUntil(*world, 3.0, [&] { return hero->isJumping && moving->currentGamePointNumber == step - 1; }));
        frames(*world, 2);
        silk::Input::of(*world).script().tap(540, 1850);
        // Timing starts on the frame the bar is first seen above the last step, not at the tap.
        // The checks then fall 0.85 s and 0.85 + 0.9 = 1.75 s into the fill, close to its 1.8 s
        // end.
        ASSERT_TRUE(runUntil(*world, 2.0, [&] { return bar->value() > step - 1 + 1e-3f; }));
        runFor(*world, 0.85);
        EXPECT_GT(bar->value(), step - 1 + 0.3f);
        EXPECT_LT(bar->value(), step - 0.01f) << "still filling";
        runFor(*world, 0.9);
        EXPECT_NEAR(bar->value(), step, 0.01f);
    }
    // The last point is cleared: one more step, and the win.
    ASSERT_TRUE(runUntil(*world, 3.0, [&] { return flow->winning(); }));
    // Slightly longer than one whole fill, so the bar has come to rest and can be compared
    // exactly.
    runFor(*world, 1.9);
    EXPECT_FLOAT_EQ(bar->value(), 3);
}

TEST_F(FightTest, CameraKeepsItsPlaceBehindTheHeroWithoutTurning) {
    LevelPlan plan;
    plan.config = {{"cameraPositionLerpSpeed", 4}};
    open(plan);
    silk::GameObject* camera = world->findByPath("MainCamera");
    auto* follow = camera->addComponent<CameraWebFighting>();
    follow->_character = world->findByPath("Hero");
    // The hero has to be assigned before this frame, because the offset is worked out from the
    // hero's place during it.
    frames(*world, 1);
    EXPECT_EQ(follow->_offset, (Vector3{0, 2, -6}));
    const silk::Quaternion turned = camera->transform().rotation();

    // With the offset (0, 2, -6) the camera's goal becomes (3, 1, 10) + (0, 2, -6) = (3, 3, 4),
    // the point checked below.
    hero->transform().setPosition({3, 1, 10});
    frames(*world, 1);
    const Vector3 after1 = camera->transform().position();
    const float share = 4 * fighttest::kFrame;
    EXPECT_NEAR(after1.x, 3 * share, 1e-4f) << "closes a share of the gap a frame";
    // Each frame leaves 1 - share of the gap. At speed 4 over 3 s that is roughly e^-12 of about
    // 10.5 m, far below the 1e-3 allowed.
    runFor(*world, 3.0);
    EXPECT_LT(Vector3::distance(camera->transform().position(), Vector3{3, 3, 4}), 1e-3f);
    EXPECT_EQ(camera->transform().rotation(), turned);
}

}  // namespace
