// Rect layout: anchors, pivot, size delta and anchored position against the parent's rect, what stays
// when the parent changes size, and turned or scaled elements.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

// Screen 1080 x 1920 (one pixel per unit); the parent is a 400 x 200 panel with its bottom-left
// corner at (100, 300).
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        root = w.canvas();
        parent = w.element("Parent", root, {400, 200}, {100, 300}, {0, 0}, {0, 0}, {0, 0});
    }
    UiWorld w;
    GameObject* root;
    GameObject* parent;
};

TEST_F(LayoutTest, AnchorsPivotAndSizeDeltaPlaceTheRect) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rect want;  // in pixels
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {250, 375, 100, 50}},
        {"pinned to the top-right corner", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-10, -10}, {410, 450, 80, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {110, 310, 380, 180}},
        {"strip along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 5}, {100, 305, 400, 30}},
        {"pivot at its corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}, {10, 20}, {310, 420, 50, 50}},
        {"stretched over the right half", {0.5f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {300, 300, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* e = w.element(c.name, parent, c.sizeDelta, c.anchored, c.anchorMin, c.anchorMax, c.pivot);
        w.draw();
        RectTransform& r = w.rect(e);
        expectRect(r.screenBounds(), c.want);
        EXPECT_NEAR(r.size().x, c.want.width, 0.01f);
        EXPECT_NEAR(r.size().y, c.want.height, 0.01f);
        EXPECT_NEAR(r.anchoredPosition().x, c.anchored.x, 0.01f);
        EXPECT_NEAR(r.anchoredPosition().y, c.anchored.y, 0.01f);
        w.world.destroy(e);
        w.frames();
    }
}

TEST_F(LayoutTest, ParentResizeKeepsTheAnchoredPositionAndMovesTheTransform) {
    GameObject* corner = w.element("Corner", parent, {80, 40}, {-10, -10}, {1, 1}, {1, 1}, {1, 1});
    w.draw();
    EXPECT_EQ(w.rect(corner).transform().localPosition(), Vector3(390, 190, 0));  // from the parent's pivot
    w.rect(parent).setSizeDelta({600, 300});
    w.draw();
    expectRect(w.rect(corner).screenBounds(), {610, 550, 80, 40});
    EXPECT_EQ(w.rect(corner).anchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(w.rect(corner).transform().localPosition(), Vector3(590, 290, 0));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheRectAndChangingAnchorsKeepsThePosition) {
    GameObject* e = w.element("E", parent, {100, 50}, {0, 0});
    w.draw();
    // Code and tweens move UI objects through their transforms.
    w.rect(e).transform().setLocalPosition({150, 120, 0});
    w.draw();
    EXPECT_EQ(w.rect(e).anchoredPosition(), Vector2(-50, 20));
    expectRect(w.rect(e).screenBounds(), {200, 395, 100, 50});
    // New anchors keep the anchored position: the rect goes with its new anchor point.
    w.rect(e).setAnchors({0, 0}, {0, 0});
    w.draw();
    EXPECT_EQ(w.rect(e).anchoredPosition(), Vector2(-50, 20));
    expectRect(w.rect(e).screenBounds(), {0, 295, 100, 50});
}

TEST_F(LayoutTest, TurnAndScaleApplyAboutThePivotAndPassToChildren) {
    GameObject* e = w.element("Turned", parent, {100, 50});
    e->transform().setLocalEulerAngles({0, 0, 90});
    GameObject* child = w.element("Child", e, {20, 20}, {40, 0});
    w.draw();
    expectRect(w.rect(e).screenBounds(), {275, 350, 50, 100});
    EXPECT_NEAR(w.rect(e).lastLayout().rotation(), 90, 1e-3f);
    // 40 units along the turned x axis is 40 pixels up.
    Vector2 c = w.centerOf(child);
    EXPECT_NEAR(c.x, 300, 1e-3f);
    EXPECT_NEAR(c.y, 440, 1e-3f);

    e->transform().setLocalEulerAngles({0, 0, 0});
    e->transform().setLocalScale({2, 2, 1});
    w.draw();
    expectRect(w.rect(e).screenBounds(), {200, 350, 200, 100});
    expectRect(w.rect(child).screenBounds(), {360, 380, 40, 40});
}

TEST_F(LayoutTest, ElementsBuiltBeforeAnyLayoutAreReadyForCodeThatPlacesThem) {
    // A page strip's code puts freshly made pages at local positions before anything was drawn.
    GameObject* page = w.element("Page", parent, {100, 100}, {0, 0}, {0, 1}, {0, 1});
    page->transform().setLocalPosition({300, 0, 0});
    w.draw();
    Vector2 c = w.centerOf(page);
    EXPECT_NEAR(c.x, 100 + 300, 1e-3f);  // from the parent's pivot, its bottom-left corner
    EXPECT_NEAR(c.y, 300, 1e-3f);
    EXPECT_EQ(w.rect(page).anchoredPosition(), Vector2(300, -200));
}

}  // namespace
}  // namespace silk::ui::test
