// Screen canvases scale the 1080 x 1920 reference to the window: the whole reference area fits, the
// spare room goes to elements that stretch, and anchored elements keep to their edges.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

TEST(CanvasTest, ScalesToTheWindowAndKeepsAnchoredElementsAtTheirEdges) {
    struct Case {
        const char* name;
        Vector2 screen;
        float scale;
        Vector2 units;
    };
    const Case cases[] = {
        {"half-size desktop window", {540, 960}, 0.5f, {1080, 1920}},
        {"taller phone", {1080, 2340}, 1.0f, {1080, 2340}},
        {"wide tablet", {1536, 2048}, 2048.0f / 1920.0f, {1440, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w(c.screen);
        GameObject* root = w.canvas();
        // A bar along the top, 120 units high, inset 20 units; a 200-unit button 100 units above the
        // bottom centre; a backdrop over everything.
        GameObject* bar = w.element("Bar", root, {-40, 120}, {0, -20}, {0, 1}, {1, 1}, {0.5f, 1});
        GameObject* button = w.element("Button", root, {200, 200}, {0, 100}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
        GameObject* back = w.element("Back", root, {0, 0}, {0, 0}, {0, 0}, {1, 1});
        w.draw();
        Canvas& canvas = *root->getComponent<Canvas>();
        EXPECT_NEAR(canvas.scale(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas.unitSize().x, c.units.x, 0.01f);
        EXPECT_NEAR(canvas.unitSize().y, c.units.y, 0.01f);
        float s = c.scale;
        expectRect(w.rect(bar).screenBounds(), {20 * s, c.screen.y - 140 * s, c.screen.x - 40 * s, 120 * s}, 0.05f);
        expectRect(w.rect(button).screenBounds(), {c.screen.x / 2 - 100 * s, 100 * s, 200 * s, 200 * s}, 0.05f);
        expectRect(w.rect(back).screenBounds(), {0, 0, c.screen.x, c.screen.y}, 0.05f);
        // The canvas sits at the screen's centre: world positions of UI objects are screen pixels.
        Vector3 p = button->transform().position();
        Vector2 centre = w.centerOf(button);
        EXPECT_NEAR(p.x, centre.x, 0.05f);
        EXPECT_NEAR(p.y, 100 * s, 0.05f);  // the pivot, at the bottom edge of the button
    }
}

TEST(CanvasTest, WindowResizeMovesElementsWithTheirAnchors) {
    UiWorld w({540, 960});
    GameObject* root = w.canvas();
    GameObject* bar = w.element("Bar", root, {0, 120}, {0, -20}, {0, 1}, {1, 1}, {0.5f, 1});
    w.draw();
    expectRect(w.rect(bar).screenBounds(), {0, 960 - 70, 540, 60});
    w.resize({540, 1170});  // the window grows taller: the bar stays at the top
    w.draw();
    expectRect(w.rect(bar).screenBounds(), {0, 1170 - 70, 540, 60});
}

TEST(CanvasTest, MatchHeightKeepsTheVerticalScale) {
    UiWorld w({1080, 2340});
    GameObject* root = w.canvas();
    root->getComponent<Canvas>()->setScaleMode(CanvasScale::MatchHeight);
    w.draw();
    EXPECT_NEAR(root->getComponent<Canvas>()->scale(), 2340.0f / 1920.0f, 1e-5f);
    EXPECT_NEAR(root->getComponent<Canvas>()->unitSize().y, 1920, 0.01f);
}

}  // namespace
}  // namespace silk::ui::test
