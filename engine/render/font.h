#pragma once
// A font face and its glyph atlas. Glyphs are rasterised on first use at the pixel size asked for and
// packed into one 8-bit atlas image; the renderer uploads the part of the atlas that has changed. A font whose
// file cannot be read logs an error and draws every glyph as a hollow box, so missing text is visible.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/image.h"

namespace silk {

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 256;

    explicit Font(const std::string& path, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const;
    const std::string& path() const { return path_; }

    struct Metrics {
        float ascender = 0;   // above the baseline, positive
        float descender = 0;  // below the baseline, negative
        float lineHeight = 0;
    };
    Metrics metrics(int pixelSize);

    struct Glyph {
        float advance = 0;
        int left = 0, top = 0;  // bitmap offset from the pen: right, and up from the baseline to its top
        int width = 0, height = 0;
        int atlasX = 0, atlasY = 0;  // bottom-left corner of the bitmap in the atlas
    };
    // The glyph of a code point at a pixel size (clamped to the supported range). The reference stays
    // valid until the next call.
    const Glyph& glyph(char32_t codepoint, int pixelSize);

    const Image& atlas() const { return atlas_; }
    // A rectangle of the atlas in pixels, rows counted as in the image.
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    // Set whenever the atlas image changed since the last markUploaded().
    bool atlasDirty() const { return !dirty_.empty(); }
    // What changed since the last markUploaded(): the new glyphs' rectangle, or the whole image once
    // it grew or was cleared. A renderer need send no more than this.
    Region atlasDirtyRegion() const { return dirty_; }
    void markUploaded() { dirty_ = {}; }
    int glyphCount() const;

private:
    struct Impl;
    bool place(int w, int h, int& x, int& y);
    void reset();
    void markChanged(Region r);
    void markAllChanged() { dirty_ = {0, 0, atlas_.width, atlas_.height}; }

    std::string path_;
    std::unique_ptr<Impl> impl_;
    Image atlas_;
    Region dirty_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace silk
