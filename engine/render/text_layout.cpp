/*
 * Turns a label's string into positioned quads in four passes: the text becomes runs, the runs
 * measured items (one per character or sprite), the items lines, and the lines quads. Each pass
 * reads what the one before left in the caller's TextLayout, so their order is fixed: lines hold
 * indices into items, and items byte offsets into the text. Y grows upwards, so the lines are
 * placed from the block's top edge down by subtracting heights.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/utf8.h"

namespace silk {

namespace {

// Newline is left out because breakLines handles it itself. A no-break space (0xA0) is not listed
// either, so it keeps its two words together.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// CJK ideographs, kana, Hangul syllables and fullwidth forms: a line may break on either side of
// these without a space.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not begin a line (it hangs on the end of the previous one instead).
bool noLineStart(char32_t c) {
    switch (c) {
        case 0xFF0C: case 0x3002: case 0xFF01: case 0xFF1F: case 0x3001: case 0xFF1A: case 0xFF1B:
        case 0xFF09: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x201D: case 0x2019:
        case ',': case '.': case '!': case '?': case ':': case ';': case ')':
            return true;
        default:
            return false;
    }
}

bool canBreakBefore(const TextLayout::Item& prev, const TextLayout::Item& next) {
    // Tested first, so it wins even after a space or a wide character. When such a mark overflows,
    // the line falls back to an earlier break and the character before the mark moves down with
    // it.
    if (noLineStart(next.codepoint)) return false;
    // Within a run of spaces only the place before the next visible character counts, so the
    // spaces stay at the end of the upper line.
    if (isSpace(prev.codepoint)) return !isSpace(next.codepoint);
    return isWide(prev.codepoint) || isWide(next.codepoint) || prev.sprite >= 0 || next.sprite >= 0;
}

float spriteAspect(const SpriteSheet* sheet, int index) {
    if (!sheet || index < 0 || index >= static_cast<int>(sheet->frames.size())) return 1.0f;
    const Rect& f = sheet->frames[index];
    // Frames are normalised, so the texture size must come in: a 0.5 x 0.25 frame on a 256 x 256
    // sheet is 128 x 64 pixels, aspect 2.
    float h = f.height * sheet->textureSize.y;
    return h > 0 ? f.width * sheet->textureSize.x / h : 1.0f;
}

void buildItems(Font& font, const SpriteSheet* sprites, std::string_view text, TextLayout& out) {
    out.items.clear();
    for (const TextRun& run : out.runs) {
        int px = std::clamp(static_cast<int>(std::lround(run.size)), Font::kMinPixelSize, Font::kMaxPixelSize);
        Color32 color = toColor32(run.color);
        if (run.kind == TextRun::Kind::Sprite) {
            Font::Metrics m = font.metrics(px);
            float h = m.ascender - m.descender;
            out.items.push_back({0, run.begin, px, run.sprite, h * spriteAspect(sprites, run.sprite), color});
            continue;
        }
        size_t i = run.begin;
        while (i < run.end) {
            size_t at = i;
            char32_t cp = decodeUtf8(text, i);
            // Dropped so that "\r\n" makes one line break.
            if (cp == '\r') continue;
            float advance = 0;
            if (cp == '\t') advance = font.glyph(' ', px).advance * 4;
            else if (cp != '\n') advance = font.glyph(cp, px).advance;
            // A newline becomes an item too, with no advance, because breakLines looks for it
            // among the items.
            out.items.push_back({cp, static_cast<uint32_t>(at), px, -1, advance, color});
        }
    }
}

void breakLines(float maxWidth, int basePixelSize, TextLayout& out) {
    out.lines.clear();
    const auto& items = out.items;
    if (items.empty()) return;
    uint32_t n = static_cast<uint32_t>(items.size());
    uint32_t start = 0;
    // `<=` lets a text that ends in a newline come round once more with start == n, which adds its
    // empty last line.
    while (start <= n) {
        TextLayout::Line line{start, start, 0, 0};
        float x = 0;
        uint32_t lastBreak = start;  // a break before this item is allowed; == start: none yet
        uint32_t i = start;
        bool hardBreak = false;
        for (; i < n; ++i) {
            const TextLayout::Item& it = items[i];
            if (it.codepoint == '\n') {
                hardBreak = true;
                break;
            }
            if (i > start && canBreakBefore(items[i - 1], it)) lastBreak = i;
            // The first item is accepted whatever its width, so each line makes progress. With
            // maxWidth 100 and advances of 30, "ab cd" overflows at 'c' (120) and breaks there,
            // leaving a width of 60 without the space. A word with no break before it is cut where
            // it overflows.
            if (i > start && x + it.advance > maxWidth && !isSpace(it.codepoint)) {
                if (lastBreak > start) i = lastBreak;
                break;
            }
            x += it.advance;
        }
        line.end = i;
        // Trailing spaces neither count for alignment nor start the next line.
        uint32_t visibleEnd = line.end;
        while (visibleEnd > line.first && isSpace(items[visibleEnd - 1].codepoint)) --visibleEnd;
        // Summed afresh because x may include items past lastBreak that went to the next line.
        for (uint32_t k = line.first; k < visibleEnd; ++k) {
            line.width += items[k].advance;
            line.pixelSize = std::max(line.pixelSize, items[k].pixelSize);
        }
        // A line with nothing visible still needs a height.
        if (line.pixelSize == 0) line.pixelSize = basePixelSize;
        out.lines.push_back(line);
        if (hardBreak) {
            // Skips only the newline, so spaces typed after it remain as indentation.
            start = i + 1;
        } else {
            start = i;
            while (start < n && isSpace(items[start].codepoint)) ++start;
            // Otherwise start == n would pass the loop test and add an empty line to a text
            // without a final newline.
            if (start >= n) break;
        }
    }
}

}  // namespace

void layoutText(Font& font, const SpriteSheet* sprites, std::string_view text, const TextStyle& style, Rect rect,
                TextLayout& out) {
    out.quads.clear();
    out.size = {};
    out.lineCount = 0;
    if (style.richText) parseRichText(text, style.size, style.color, out.runs);
    else plainTextRun(text, style.size, style.color, out.runs);
    buildItems(font, sprites, text, out);
    int basePx = std::clamp(static_cast<int>(std::lround(style.size)), Font::kMinPixelSize, Font::kMaxPixelSize);
    // With infinite width nothing overflows, and only newlines end a line.
    float maxWidth = style.wrap && rect.width > 0 ? rect.width : std::numeric_limits<float>::infinity();
    breakLines(maxWidth, basePx, out);

    float total = 0, widest = 0;
    for (const auto& line : out.lines) {
        total += font.metrics(line.pixelSize).lineHeight * style.lineSpacing;
        widest = std::max(widest, line.width);
    }
    out.size = {widest, total};
    out.lineCount = static_cast<int>(out.lines.size());

    // The top edge of the block. For a rect at y 100 with height 200 and a total of 80, this gives
    // 300 for Top, 180 for Bottom and 240 for Middle.
    float top = style.verticalAlign == VAlign::Top      ? rect.yMax()
                : style.verticalAlign == VAlign::Bottom ? rect.y + total
                                                        : rect.y + rect.height * 0.5f + total * 0.5f;
    for (const auto& line : out.lines) {
        Font::Metrics m = font.metrics(line.pixelSize);
        float height = m.lineHeight * style.lineSpacing;
        // The glyph box (ascender to descender) sits centred in the line's height.
        float baseline = std::round(top - m.ascender - (height - (m.ascender - m.descender)) * 0.5f);
        top -= height;
        float x = style.align == HAlign::Left    ? rect.x
                  : style.align == HAlign::Right ? rect.xMax() - line.width
                                                 : rect.x + (rect.width - line.width) * 0.5f;
        // Only the line's start is rounded; the advances then add up with their fractions.
        x = std::round(x);
        for (uint32_t k = line.first; k < line.end; ++k) {
            const TextLayout::Item& it = out.items[k];
            if (it.sprite >= 0) {
                Font::Metrics sm = font.metrics(it.pixelSize);
                GlyphQuad q;
                // The same ascender-to-descender height that buildItems used for the advance, so
                // the picture keeps its aspect ratio.
                q.rect = {x, baseline + sm.descender, it.advance, sm.ascender - sm.descender};
                q.uv = sprites && it.sprite < static_cast<int>(sprites->frames.size()) ? sprites->frames[it.sprite]
                                                                                       : Rect{0, 0, 1, 1};
                q.color = it.color;
                q.sprite = true;
                q.source = it.source;
                out.quads.push_back(q);
            } else if (!isSpace(it.codepoint) && it.codepoint != '\n') {
                const Font::Glyph& g = font.glyph(it.codepoint, it.pixelSize);
                if (g.width > 0 && g.height > 0) {
                    GlyphQuad q;
                    // The rect starts at its bottom edge while g.top measures up from the
                    // baseline: top 20 and height 26 put the bottom 6 pixels below the baseline.
                    q.rect = {x + g.left, baseline + g.top - g.height, static_cast<float>(g.width),
                              static_cast<float>(g.height)};
                    q.uv = {static_cast<float>(g.atlasX), static_cast<float>(g.atlasY), static_cast<float>(g.width),
                            static_cast<float>(g.height)};
                    q.color = it.color;
                    q.source = it.source;
                    out.quads.push_back(q);
                }
            }
            // Spaces and tabs make no quad but still move x.
            x += it.advance;
        }
    }
}

}  // namespace silk
