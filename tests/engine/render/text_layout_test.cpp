/*
 * Lays out short strings and checks the quads, lines and items that come back: alignment,
 * wrapping, line breaks, size tags, inline sprites and the boxes drawn without a font. The fixture
 * loads one font for its whole suite; layout() runs a string through layoutText into a fresh
 * result, and extent() reduces that result to a bounding box. The last test makes its own font
 * from a path that does not exist. In these results y grows upward, so the top of a rect is its
 * yMax.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace silk {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the tests share this Font and its atlas.
    static void SetUpTestSuite() {
        log::setEcho(false);
        font_ = new Font(Font::kDefaultPath);
    }
    static void TearDownTestSuite() {
        delete font_;
        // Cleared so that no dangling pointer remains between teardown and another setup, as when
        // the tests are run repeatedly.
        font_ = nullptr;
    }
    static Font* font_;

    TextLayout layout(std::string_view text, TextStyle style, Rect rect, const SpriteSheet* sheet = nullptr) {
        TextLayout out;
        layoutText(*font_, sheet, text, style, rect, out);
        return out;
    }
    // Bounding box of the quads, which follow the glyphs' ink and not the full line box; the
    // alignment checks therefore need tolerances. The limits start inverted so the first quad
    // replaces them. With no quads the width and height come out negative, so pass text that draws
    // something.
    static Rect extent(const TextLayout& l) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const GlyphQuad& q : l.quads) {
            x0 = std::min(x0, q.rect.x);
            y0 = std::min(y0, q.rect.y);
            x1 = std::max(x1, q.rect.xMax());
            y1 = std::max(y1, q.rect.yMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};
Font* TextLayoutTest::font_ = nullptr;

TEST_F(TextLayoutTest, ChineseAndLatinGlyphsHaveInk) {
    // Needed first, because a font that failed to load still yields boxes with a width and height,
    // and the size checks below would pass on those.
    ASSERT_TRUE(font_->loaded());
    TextLayout l = layout("开始 Play", {}, {0, 0, 1000, 100});
    ASSERT_EQ(l.quads.size(), 6u);  // the space has no quad
    for (const GlyphQuad& q : l.quads) {
        EXPECT_GT(q.rect.width, 0);
        EXPECT_GT(q.rect.height, 0);
    }
    // The atlas holds coverage where the first glyph was put.
    const GlyphQuad& g = l.quads[0];
    // Counts atlas pixels more than half covered. For glyphs uv is in atlas pixels, while for
    // sprites it is a fraction of the texture.
    int ink = 0;
    for (int y = 0; y < g.uv.height; ++y)
        for (int x = 0; x < g.uv.width; ++x) ink += font_->atlas().at(int(g.uv.x) + x, int(g.uv.y) + y).r > 128;
    EXPECT_GT(ink, 20);
}

TEST_F(TextLayoutTest, AlignsInsideTheRect) {
    Rect rect{100, 200, 600, 300};
    struct Case {
        HAlign h;
        VAlign v;
    };
    // Each case pairs one horizontal with one vertical alignment, so three layouts cover all six
    // values. For the middle case the text must centre near (400, 350).
    for (Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                   Case{HAlign::Right, VAlign::Bottom}}) {
        TextStyle style;
        style.align = c.h;
        style.verticalAlign = c.v;
        TextLayout l = layout("对齐", style, rect);
        Rect e = extent(l);
        SCOPED_TRACE(static_cast<int>(c.h));
        switch (c.h) {
            case HAlign::Left: EXPECT_NEAR(e.x, rect.x, 6); break;
            case HAlign::Center: EXPECT_NEAR(e.center().x, rect.center().x, 6); break;
            case HAlign::Right: EXPECT_NEAR(e.xMax(), rect.xMax(), 6); break;
        }
        switch (c.v) {
            // The near check leaves room for the gap between ink and line edge; the second check
            // is strict, so text may sit below the rect's top but not stick out above it.
            case VAlign::Top: EXPECT_NEAR(e.yMax(), rect.yMax(), 12); EXPECT_LE(e.yMax(), rect.yMax()); break;
            case VAlign::Middle: EXPECT_NEAR(e.center().y, rect.center().y, 8); break;
            case VAlign::Bottom: EXPECT_NEAR(e.y, rect.y, 12); EXPECT_GE(e.y, rect.y); break;
        }
    }
}

TEST_F(TextLayoutTest, WrapsLatinAtSpacesAndChineseAnywhere) {
    TextStyle style;
    style.size = 20;
    TextLayout words = layout("alpha beta gamma delta", style, {0, 0, 120, 500});
    EXPECT_GE(words.lineCount, 2);
    EXPECT_LE(words.size.x, 120);
    // No word is split: each line starts where a word starts.
    std::string_view text = "alpha beta gamma delta";
    for (const auto& line : words.lines) {
        // A line refers to its first item by index, and the item keeps its byte offset in the
        // source. A line starting with "beta" gives 6, and byte 5 is the space before it.
        uint32_t at = words.items[line.first].source;
        EXPECT_TRUE(at == 0 || text[at - 1] == ' ') << "line starts at byte " << at;
    }

    // Nineteen characters about 20 wide need some 380 units, so a width of 100 forces at least
    // three lines although there is no space to break at.
    TextLayout chinese = layout("这是一段很长的中文句子没有空格也要换行", style, {0, 0, 100, 500});
    EXPECT_GE(chinese.lineCount, 3);
    EXPECT_LE(chinese.size.x, 100);

    // Closing punctuation does not start a line.
    TextLayout punct = layout("一二三四，五", style, {0, 0, 80, 500});
    for (const auto& line : punct.lines) EXPECT_NE(punct.items[line.first].codepoint, U'，');

    // The same text and width gave at least two lines above, so a single line here comes from the
    // flag alone.
    style.wrap = false;
    EXPECT_EQ(layout("alpha beta gamma delta", style, {0, 0, 120, 500}).lineCount, 1);
}

TEST_F(TextLayoutTest, NewlinesAndSizeTagsShapeTheLines) {
    TextStyle style;
    style.size = 20;
    TextLayout two = layout("上\n下", style, {0, 0, 500, 500});
    ASSERT_EQ(two.lineCount, 2);
    ASSERT_EQ(two.quads.size(), 2u);
    // The first line lies above the second, with one unit of overlap allowed.
    EXPECT_GT(two.quads[0].rect.y, two.quads[1].rect.yMax() - 1);
    TextLayout big = layout("<size=200%>大</size>小", style, {0, 0, 500, 500});
    ASSERT_EQ(big.quads.size(), 2u);
    // The tag doubles the size from 20 to 40, but the two characters differ in ink height, so the
    // ratio is held to 1.6 and not to 2.
    EXPECT_GT(big.quads[0].rect.height, big.quads[1].rect.height * 1.6f);
    // Empty text has no lines at all, not one empty line.
    EXPECT_EQ(layout("", style, {0, 0, 100, 100}).lineCount, 0);
}

TEST_F(TextLayoutTest, InlineSpritesKeepTheirAspectAndSitOnTheLine) {
    SpriteSheet sheet;
    sheet.textureSize = {256, 128};
    sheet.frames = {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 0.5f}};  // 128x128 and 128x64
    TextStyle style;
    style.size = 40;
    // The sheet has two frames, so index 7 is out of range; it must still produce a quad.
    TextLayout l = layout("100<sprite=0><sprite=1><sprite=7>", style, {0, 0, 1000, 100}, &sheet);
    std::vector<GlyphQuad> sprites;
    for (const GlyphQuad& q : l.quads)
        if (q.sprite) sprites.push_back(q);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_NEAR(sprites[0].rect.width, sprites[0].rect.height, 0.5f);
    // The aspect comes from the frame's pixels, not its fractions: 0.5 by 0.5 of a 256 x 128
    // texture is 128 x 64, twice as wide as high.
    EXPECT_NEAR(sprites[1].rect.width, sprites[1].rect.height * 2, 0.5f);
    EXPECT_EQ(sprites[1].uv, sheet.frames[1]);
    EXPECT_EQ(sprites[2].uv, (Rect{0, 0, 1, 1}));  // past the sheet's end: the whole texture
    EXPECT_GT(sprites[0].rect.x, l.quads[2].rect.xMax() - 1);  // after the digits
}

TEST(FontFallback, MissingFontLogsAndDrawsBoxes) {
    // Must exist before the Font, whose constructor logs the failed load.
    log::Capture capture;
    log::setEcho(false);
    Font missing("/nonexistent/font.ttf");
    EXPECT_FALSE(missing.loaded());
    EXPECT_TRUE(capture.contains(log::Level::Error, "/nonexistent/font.ttf"));
    TextLayout l;
    layoutText(missing, nullptr, "缺字 ab", {}, {0, 0, 500, 100}, l);
    // Two Chinese and two Latin characters; the space draws nothing, even without a font.
    ASSERT_EQ(l.quads.size(), 4u);
    // A box: inked border, empty middle.
    const GlyphQuad& g = l.quads[0];
    const Image& atlas = missing.atlas();
    int x = static_cast<int>(g.uv.x), y = static_cast<int>(g.uv.y);
    int w = static_cast<int>(g.uv.width), h = static_cast<int>(g.uv.height);
    // Samples the middle of the left edge, then the middle of the last row, then the centre, which
    // must be empty.
    EXPECT_EQ(atlas.at(x, y + h / 2).r, 255);
    EXPECT_EQ(atlas.at(x + w / 2, y + h - 1).r, 255);
    EXPECT_EQ(atlas.at(x + w / 2, y + h / 2).r, 0);
}

}  // namespace
}  // namespace silk
