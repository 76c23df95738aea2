// Labels on the screen layer: Chinese text through the default font reaches the renderer as glyphs
// (and as pixels with GL off-screen), rich-text sprites come from the coin sheet, best fit shrinks
// text into its rect, and a missing font shows boxes with an error instead of failing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

TEST(TextRenderTest, ChineseLabelSubmitsGlyphsThroughTheDefaultFont) {
    UiWorld w;
    GameObject* root = w.canvas();
    GameObject* label = w.element("Title", root, {800, 200});
    Text* text = label->addComponent<Text>();
    text->setText("开始游戏");
    text->setFontSize(80);
    Frame& f = w.draw();
    ASSERT_EQ(f.uiTexts.size(), 1u);
    EXPECT_EQ(f.text(f.uiTexts[0]), "开始游戏");
    EXPECT_NEAR(f.uiTexts[0].style.size, 80, 1e-3f);
    w.renderer.submit(f);
    EXPECT_EQ(w.renderer.stats().glyphs, 4);
    // Font sizes are canvas units: half the window, half the pixels.
    w.resize({540, 960});
    Frame& g = w.draw();
    EXPECT_NEAR(g.uiTexts[0].style.size, 40, 1e-3f);
}

TEST(TextRenderTest, RichTextSpriteUsesTheCoinSheet) {
    UiWorld w;
    GameObject* root = w.canvas();
    Text* price = w.element("Price", root, {400, 100})->addComponent<Text>();
    price->setText("500<size=120%><sprite=0>");
    Frame& f = w.draw();
    w.renderer.submit(f);
    const SpriteSheet* sheet = w.renderer.spriteSheet({});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frames.size(), 4u);
    EXPECT_EQ(w.renderer.stats().glyphs, 3);
    int spriteVertices = 0;
    for (const UiBatch& b : w.renderer.lastPlan().uiBatches)
        if (b.texture == sheet->texture) spriteVertices += static_cast<int>(b.vertexCount);
    EXPECT_EQ(spriteVertices, 6);  // one quad for the coin
}

TEST(TextRenderTest, BestFitShrinksLongTextIntoItsRect) {
    UiWorld w;
    GameObject* root = w.canvas();
    Text* label = w.element("Tip", root, {300, 100})->addComponent<Text>();
    label->setText("现在关闭将无法获得奖励");
    label->setWrap(false);
    label->setBestFit(true, 10, 60);
    w.draw();
    float size = label->shownSize();
    EXPECT_LT(size, 60);
    EXPECT_GE(size, 10);
    TextStyle s;
    s.size = size;
    EXPECT_LE(w.renderer.measureText(label->text(), s).x, 300.5f);
    s.size = size + 1;
    EXPECT_GT(w.renderer.measureText(label->text(), s).x, 300);
    label->setText("好");
    w.draw();
    EXPECT_EQ(label->shownSize(), 60);
}

TEST(TextRenderTest, MissingFontIsAnErrorAndStillDraws) {
    UiWorld w;
    log::Capture capture;
    GameObject* root = w.canvas();
    Text* label = w.element("Label", root, {400, 100})->addComponent<Text>();
    label->setText("你好");
    label->setFont("/nowhere/missing.ttf");
    Frame& f = w.draw();
    w.renderer.submit(f);
    EXPECT_TRUE(capture.contains(log::Level::Error, "missing.ttf"));
    EXPECT_EQ(w.renderer.stats().glyphs, 2);  // boxes, but something on screen
}

TEST(TextRenderTest, ChineseLabelLightsPixelsWithGl) {
    log::setEcho(false);
    constexpr int kW = 270, kH = 480;
    auto surface = gl::OffscreenSurface::open(kW, kH);
    ASSERT_TRUE(surface) << "no off-screen GL surface";
    auto gl = GlRenderer::create();
    ASSERT_TRUE(gl);
    gl->setTargetSize(kW, kH);
    UiWorld w({kW, kH});
    GameObject* root = w.canvas();
    Text* text = w.element("Title", root, {1000, 300})->addComponent<Text>();
    text->setText("开始游戏");
    text->setFontSize(160);
    text->setColor(Color::white());
    Frame& f = gl->beginFrame();
    f.camera.clear = ClearMode::Color;
    f.camera.clearColor = Color::black();
    w.ui().draw(f, *gl, {kW, kH});
    gl->endFrame();
    silk::Image pixels;
    ASSERT_TRUE(gl->readPixels(pixels));
    // The label's rect is 250 x 75 pixels around the centre: count lit pixels there and elsewhere.
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            bool lit = pixels.at(x, y).r > 128;
            bool in = std::abs(x - kW / 2) < 125 && std::abs(y - kH / 2) < 38;
            (in ? inside : outside) += lit;
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace silk::ui::test
