// World-space canvases: placed in 3D, projected through the frame's camera onto the screen layer,
// hidden behind the camera, and taking no taps unless asked to.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

class WorldSpaceTest : public ::testing::Test {
protected:
    WorldSpaceTest() {
        // A 200 x 40 unit health bar, 2 m x 0.4 m, 10 m in front of a camera at the origin.
        bar = w.world.createObject("HpCanvas");
        bar->addComponent<RectTransform>()->setSizeDelta({200, 40});
        canvas = bar->addComponent<Canvas>();
        canvas->setRenderMode(CanvasMode::WorldSpace);
        bar->transform().setPosition({1, 2, 10});
        bar->transform().setLocalScale({0.01f, 0.01f, 0.01f});
        fill = w.panel("Fill", bar, {100, 40}, {-50, 0});
        w.frame.camera = Camera{};
    }
    Frame& draw() {
        w.frame.uiQuads.clear();
        w.frame.uiTexts.clear();
        w.frame.uiOrder.clear();
        w.ui().draw(w.frame, w.renderer, w.screen);
        return w.frame;
    }
    UiWorld w{{1080, 1920}};
    GameObject* bar;
    Canvas* canvas;
    GameObject* fill;
};

TEST_F(WorldSpaceTest, ProjectsThroughTheCamera) {
    Frame& f = draw();
    ASSERT_EQ(f.uiQuads.size(), 1u);
    const Camera& cam = w.frame.camera;
    Vector3 left = cam.worldToScreenPoint({0, 2, 10}, w.screen), mid = cam.worldToScreenPoint({1, 2, 10}, w.screen);
    Vector3 top = cam.worldToScreenPoint({0.5f, 2.2f, 10}, w.screen);
    const Rect& r = f.uiQuads[0].rect;
    EXPECT_NEAR(r.x, left.x, 0.5f);
    EXPECT_NEAR(r.xMax(), mid.x, 0.5f);
    EXPECT_NEAR(r.yMax(), top.y, 0.5f);
    EXPECT_NEAR(f.uiQuads[0].rotation, 0, 1e-3f);
    // World-space UI takes no taps by default: a health bar must not swallow a tap on its enemy.
    Vector2 c = r.center();
    EXPECT_EQ(w.ui().raycast(c), nullptr);
    canvas->setRaycast(CanvasRaycast::On);
    w.ui().layout();
    EXPECT_EQ(w.ui().raycast(c), fill);
}

TEST_F(WorldSpaceTest, HiddenBehindTheCamera) {
    bar->transform().setPosition({0, 0, -5});
    Frame& f = draw();
    EXPECT_TRUE(f.uiQuads.empty());
}

}  // namespace
}  // namespace silk::ui::test
