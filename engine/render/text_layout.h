#pragma once
// Setting a label into its rect: rich-text runs, line wrapping (at spaces, and between Chinese
// characters, which have none), alignment, and one quad per visible glyph or inline sprite.

#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/rich_text.h"
#include "engine/render/text_style.h"

namespace silk {

// Pictures that rich text places inline with <sprite=N> (the coin symbol after a price).
struct SpriteSheet {
    TextureHandle texture;
    Vector2 textureSize{1, 1};  // pixels, to keep each frame's aspect ratio
    std::vector<Rect> frames;   // normalised uv rects
};

struct GlyphQuad {
    Rect rect;          // screen pixels
    Rect uv;            // atlas pixels for a glyph, normalised uv for a sprite
    Color32 color;
    bool sprite = false;
    uint32_t source = 0;  // byte offset of the character in the label text
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vector2 size;  // of the whole block of lines
    int lineCount = 0;

    // Working space kept between layouts so setting text does not allocate once warmed up.
    struct Item {
        char32_t codepoint = 0;
        uint32_t source = 0;
        int pixelSize = 0;
        int sprite = -1;
        float advance = 0;
        Color32 color;
    };
    struct Line {
        uint32_t first = 0, end = 0;
        float width = 0;
        int pixelSize = 0;  // the largest on the line
    };
    std::vector<TextRun> runs;
    std::vector<Item> items;
    std::vector<Line> lines;
};

// `sprites` may be null: sprite tags then draw as plain squares of their size.
void layoutText(Font& font, const SpriteSheet* sprites, std::string_view text, const TextStyle& style, Rect rect,
                TextLayout& out);

}  // namespace silk
