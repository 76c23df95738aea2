// Images on the screen layer: sprites found among the generated pictures, fills handed to the
// renderer, sliced borders kept at their size, aspect kept, and a missing picture that shows the
// missing-texture pattern with an error rather than failing.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

class ImageTest : public ::testing::Test {
protected:
    ImageTest() { root = w.canvas(); }
    Image* image(Vector2 size, const char* sprite = nullptr) {
        Image* i = w.panel("Image", root, size)->getComponent<Image>();
        if (sprite) i->setSprite(sprite);
        return i;
    }
    UiWorld w;
    GameObject* root;
};

TEST_F(ImageTest, FilledImagesHandTheirFillToTheRenderer) {
    Image* timer = image({400, 40}, "sprites/progress_fill.png");
    timer->setType(ImageType::Filled);
    timer->setFillAmount(0.25f);
    timer->setColor(Color::green());
    Image* pie = image({100, 100});
    pie->setType(ImageType::Filled);
    pie->setFillMethod(FillMethod::Radial360);
    pie->setFillOrigin(2);
    pie->setFillAmount(1.5f);  // clamped
    Frame& f = w.draw();
    ASSERT_EQ(f.uiQuads.size(), 2u);
    const UiQuad& bar = f.uiQuads[0];
    EXPECT_EQ(bar.fill, silk::FillMethod::Horizontal);
    EXPECT_EQ(bar.fillAmount, 0.25f);
    EXPECT_EQ(bar.color, Color::green());
    EXPECT_TRUE(bar.texture);
    const TextureInfo* info = w.renderer.textureInfo(bar.texture);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 256);  // the rasterised SVG, not the missing-texture pattern
    EXPECT_EQ(f.uiQuads[1].fill, silk::FillMethod::Radial360);
    EXPECT_EQ(f.uiQuads[1].fillOrigin, 2);
    EXPECT_EQ(f.uiQuads[1].fillAmount, 1.0f);
    expectRect(bar.rect, {340, 940, 400, 40});
}

TEST_F(ImageTest, SlicedKeepsItsBorderAndPreserveAspectFits) {
    Image* button = image({400, 200}, "sprites/button_green.png");  // 192 x 96 pixels
    button->setType(ImageType::Sliced);
    button->setBorder({36, 36, 36, 36});
    Frame& f = w.draw();
    ASSERT_EQ(f.uiQuads.size(), 9u);
    expectRect(f.uiQuads[0].rect, {340, 860, 36, 36});                 // bottom-left corner, unstretched
    expectRect(f.uiQuads[4].rect, {376, 896, 400 - 72, 200 - 72});     // the middle stretches
    EXPECT_NEAR(f.uiQuads[0].uv.width, 36.0f / 192, 1e-5f);

    button->setType(ImageType::Simple);
    button->setPreserveAspect(true);
    w.rect(&button->gameObject()).setSizeDelta({400, 400});
    Frame& g = w.draw();
    ASSERT_EQ(g.uiQuads.size(), 1u);
    expectRect(g.uiQuads[0].rect, {340, 860, 400, 200});  // 2:1, centred
}

TEST_F(ImageTest, SheetCellsAndMissingPictures) {
    Image* star = image({64, 64}, "sprites/coin_sheet.png#4x1:2");
    log::Capture capture;
    Image* missing = image({64, 64}, "sprites/no_such_icon.png");
    EXPECT_TRUE(capture.contains(log::Level::Error, "no_such_icon.png"));
    Frame& f = w.draw();
    ASSERT_EQ(f.uiQuads.size(), 2u);
    expectRect(f.uiQuads[0].uv, {0.5f, 0, 0.25f, 1});
    EXPECT_TRUE(f.uiQuads[1].texture);  // the missing-texture pattern, so the gap shows
    EXPECT_TRUE(missing->sprite());
    // A malformed cell is refused and the image keeps what it had.
    star->setSprite("sprites/coin_sheet.png#4x1:9");
    EXPECT_TRUE(capture.contains(log::Level::Error, "beyond its 4 cells"));
    EXPECT_EQ(star->sprite()->cell, 2);
}

}  // namespace
}  // namespace silk::ui::test
