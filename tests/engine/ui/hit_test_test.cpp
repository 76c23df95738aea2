// Hit tests: the topmost raycast target in reverse draw order, across canvases and nested canvases
// that sort themselves, skipping disabled targets, inactive objects and panels that let fingers
// through; the input system's "pointer over UI" asks the same question.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

// Three overlapping panels at the screen's centre: Back in canvas A (order 0), Middle in canvas C
// (order 5), and Popup in canvas B, nested inside A but sorting itself at order 10.
class HitTest : public ::testing::Test {
protected:
    HitTest() {
        a = w.canvas("A", 0);
        back = w.panel("Back", a, {800, 800});
        nested = w.element("B", a, {0, 0}, {}, {0, 0}, {1, 1});
        Canvas* b = nested->addComponent<Canvas>();
        b->setOverrideSorting(true);
        b->setSortOrder(10);
        popup = w.panel("Popup", nested, {200, 200});
        c = w.canvas("C", 5);
        middle = w.panel("Middle", c, {400, 400});
    }
    // Laid out afresh, as at the start of a frame.
    GameObject* hit(Vector2 p = {540, 960}) {
        w.ui().layout();
        return w.ui().raycast(p);
    }
    bool over(Vector2 p) {
        w.ui().layout();
        return w.input.isOverUi(p);
    }

    UiWorld w;
    GameObject *a, *back, *nested, *popup, *c, *middle;
};

TEST_F(HitTest, TopmostTargetWinsAndDisabledOrInactiveOnesAreSkipped) {
    EXPECT_EQ(hit(), popup);  // order 10 over 5 over 0, though it sits inside canvas A
    EXPECT_EQ(hit({540 + 150, 960}), middle);  // outside the popup
    EXPECT_EQ(hit({540 + 300, 960}), back);
    EXPECT_EQ(hit({10, 10}), nullptr);

    popup->getComponent<Image>()->setRaycastTarget(false);
    EXPECT_EQ(hit(), middle);
    middle->setActive(false);
    EXPECT_EQ(hit(), back);
    back->getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(hit(), nullptr);

    // Without its own sorting the nested canvas draws inside A, under C.
    popup->getComponent<Image>()->setRaycastTarget(true);
    middle->setActive(true);
    nested->getComponent<Canvas>()->setOverrideSorting(false);
    EXPECT_EQ(hit(), middle);
    c->getComponent<Canvas>()->setSortOrder(-1);
    EXPECT_EQ(hit(), popup);
}

TEST_F(HitTest, LaterSiblingsAreOnTopAndLabelsLetFingersThrough) {
    GameObject* over = w.panel("Over", c, {100, 100});
    EXPECT_EQ(hit(), popup);
    nested->setActive(false);
    EXPECT_EQ(hit(), over);
    over->getComponent<Image>()->setRaycastTarget(false);
    GameObject* label = w.element("Label", c, {300, 300});
    label->addComponent<Text>()->setText("开始");
    EXPECT_EQ(hit(), middle);  // text is not a raycast target unless asked
    label->getComponent<Text>()->setRaycastTarget(true);
    EXPECT_EQ(hit(), label);
}

TEST_F(HitTest, PanelsThatLetFingersThroughAndPointerOverUi) {
    CanvasGroup* group = c->addComponent<CanvasGroup>();
    nested->setActive(false);
    EXPECT_TRUE(over({540, 960}));
    group->setBlocksRaycasts(false);
    EXPECT_EQ(hit(), back);
    a->setActive(false);
    EXPECT_FALSE(over({540, 960}));
    // A layer drawn over everything claims what it covers.
    w.ui().setModalLayer([](Vector2 p) { return p.x < 100; });
    EXPECT_TRUE(over({50, 50}));
    EXPECT_FALSE(over({540, 960}));
}

TEST_F(HitTest, ClippedChildrenOutsideTheirMaskTakeNoTaps) {
    nested->setActive(false);
    GameObject* viewport = w.element("Viewport", c, {100, 100});
    viewport->addComponent<RectMask>();
    GameObject* strip = w.panel("Strip", viewport, {600, 50});
    EXPECT_EQ(hit({540 + 40, 960}), strip);
    EXPECT_EQ(hit({540 + 150, 960}), middle);  // the strip goes on there, but it is clipped
}

}  // namespace
}  // namespace silk::ui::test
