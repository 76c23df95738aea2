/*
 * Rasterises glyphs on demand into one growing atlas and remembers them by character and pixel
 * size. glyph() looks in the cache first, and on a miss renders with FreeType, or draws a box when
 * no face is open, after place() has found room. Changed atlas areas gather in one dirty
 * rectangle. A full atlas is cleared together with the glyph cache, so atlas positions must not be
 * kept across later glyph() calls.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"

namespace silk {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 1024;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;

// The size sits above the 32 bits of the character: 'A' (0x41) at 16 px gives 0x1000000041.
uint64_t glyphKey(char32_t cp, int size) { return (static_cast<uint64_t>(size) << 32) | cp; }

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }
}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<int, Metrics> metrics;

    ~Impl() {
        // The face goes first because closing the library also destroys its faces.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    void setSize(int px) {
        // The face holds one active size, so it is switched only when another is asked for.
        if (face && currentSize != px) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            currentSize = px;
        }
    }
};

Font::Font(const std::string& path, int faceIndex) : path_(path), impl_(std::make_unique<Impl>()) {
    impl_->glyphs.reserve(512);
    atlas_ = Image(kAtlasWidth, kAtlasStartHeight, 1, 0);
    markAllChanged();
    if (FT_Init_FreeType(&impl_->library) != 0) {
        log::error("Font: FreeType failed to start; text draws as boxes");
        return;
    }
    FT_Error err = FT_New_Face(impl_->library, path.c_str(), faceIndex, &impl_->face);
    if (err != 0) {
        // A null face is the sign of failure that loaded(), metrics() and glyph() test.
        impl_->face = nullptr;
        log::error("Font: cannot open '", path, "' (FreeType error ", err, "); text draws as boxes");
        return;
    }
    log::info("Font: loaded '", path, "' (", impl_->face->family_name ? impl_->face->family_name : "?", ")");
}

Font::~Font() = default;

bool Font::loaded() const { return impl_->face != nullptr; }

int Font::glyphCount() const { return static_cast<int>(impl_->glyphs.size()); }

Font::Metrics Font::metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto it = impl_->metrics.find(pixelSize);
    if (it != impl_->metrics.end()) return it->second;
    Metrics m;
    if (impl_->face) {
        impl_->setSize(pixelSize);
        const FT_Size_Metrics& sm = impl_->face->size->metrics;
        // FreeType gives these in 1/64 pixel, so 832 means 13 px. The descender is negative below
        // the baseline, as in the branch without a face.
        m.ascender = sm.ascender / 64.0f;
        m.descender = sm.descender / 64.0f;
        m.lineHeight = sm.height / 64.0f;
    } else {
        m.ascender = pixelSize * 0.8f;
        m.descender = -pixelSize * 0.2f;
        m.lineHeight = pixelSize * 1.2f;
    }
    impl_->metrics.emplace(pixelSize, m);
    return m;
}

void Font::reset() {
    // Cached glyphs point into the atlas, so they must go with its pixels. Metrics do not depend
    // on it and stay, as does the height it has grown to.
    impl_->glyphs.clear();
    std::fill(atlas_.pixels.begin(), atlas_.pixels.end(), uint8_t{0});
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    markAllChanged();
}

void Font::markChanged(Region r) {
    if (dirty_.empty()) {
        dirty_ = r;
        return;
    }
    // The far edges are taken before x and y move. Joining {0,0,10,10} with {20,5,4,4} gives
    // {0,0,24,10}.
    const int x1 = std::max(dirty_.x + dirty_.width, r.x + r.width), y1 = std::max(dirty_.y + dirty_.height, r.y + r.height);
    dirty_.x = std::min(dirty_.x, r.x);
    dirty_.y = std::min(dirty_.y, r.y);
    dirty_.width = x1 - dirty_.x;
    dirty_.height = y1 - dirty_.y;
}

// Fills shelves from left to right, each as tall as its tallest glyph plus padding. Returns false
// only for a glyph too wide for the atlas.
bool Font::place(int w, int h, int& x, int& y) {
    if (w + kPadding > atlas_.width) return false;
    // With the shelf at 1000, a glyph 30 wide would end at 1031, past 1024, so a new shelf starts.
    if (shelfX_ + w + kPadding > atlas_.width) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + kPadding > atlas_.height) {
        if (atlas_.height >= kAtlasMaxHeight) {
            // Every size of every glyph ever drawn does not fit: start over; what is still on screen
            // gets rasterised again as it is drawn.
            log::warning("Font: glyph atlas of '", path_, "' is full; clearing it");
            reset();
            break;
        }
        atlas_.height *= 2;
        // The width stays the same, so existing rows keep their offsets and placed glyphs stay
        // valid; the added rows are zero.
        atlas_.pixels.resize(static_cast<size_t>(atlas_.width) * atlas_.height, 0);
        // A texture of another size: it goes up whole.
        markAllChanged();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + kPadding);
    markChanged({x, y, w, h});
    return true;
}

// The reference survives later insertions into the map but not a reset, which another call can
// trigger. Sizes are clamped first, so out-of-range ones share the entry of the nearest limit.
const Font::Glyph& Font::glyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    uint64_t key = glyphKey(cp, pixelSize);
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;

    Glyph g;
    if (impl_->face) {
        impl_->setSize(pixelSize);
        // A character that fails to load is cached as a default glyph and not tried again.
        if (FT_Load_Char(impl_->face, cp, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot slot = impl_->face->glyph;
            const FT_Bitmap& bmp = slot->bitmap;
            g.advance = slot->advance.x / 64.0f;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bmp.width);
            g.height = static_cast<int>(bmp.rows);
            // place() comes last in the test so that empty bitmaps take no atlas room. They keep
            // their advance.
            if (g.width > 0 && g.height > 0 && bmp.pixel_mode == FT_PIXEL_MODE_GRAY &&
                place(g.width, g.height, g.atlasX, g.atlasY)) {
                for (int r = 0; r < g.height; ++r) {
                    const uint8_t* src = bmp.buffer + r * bmp.pitch;
                    // Rows are stored upside down: for a glyph 10 high, bitmap row 0 lands at
                    // atlasY + 9. Copying by row also handles a pitch wider than the glyph.
                    uint8_t* dst = atlas_.row(g.atlasY + g.height - 1 - r) + g.atlasX;
                    std::memcpy(dst, src, static_cast<size_t>(g.width));
                }
            } else {
                g.width = g.height = 0;
            }
        }
    } else if (isSpace(cp)) {
        g.advance = pixelSize * (cp == 0x3000 ? 1.0f : 0.3f);
    } else {
        // The stand-in: a hollow box one glyph wide, sitting on the baseline.
        int w = std::max(3, static_cast<int>(pixelSize * 0.55f));
        int h = std::max(3, static_cast<int>(pixelSize * 0.7f));
        // At 32 px the box is 17 by 22 with a 2 px outline, and its advance is 23.4.
        int t = std::max(1, pixelSize / 16);
        g.advance = w + pixelSize * 0.2f;
        g.left = std::max(1, pixelSize / 12);
        g.top = h;
        g.width = w;
        g.height = h;
        if (place(w, h, g.atlasX, g.atlasY)) {
            for (int y = 0; y < h; ++y) {
                uint8_t* row = atlas_.row(g.atlasY + y) + g.atlasX;
                for (int x = 0; x < w; ++x) {
                    bool edge = x < t || y < t || x >= w - t || y >= h - t;
                    row[x] = edge ? 255 : 0;
                }
            }
        } else {
            g.width = g.height = 0;
        }
    }
    // Inserted only after place(), which may clear the map and would take an earlier entry with
    // it.
    return impl_->glyphs.emplace(key, g).first->second;
}

}  // namespace silk
