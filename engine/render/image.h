#pragma once
// Pixels on the CPU side. Rows run bottom to top, like the screen and GL textures, so image.at(x, y)
// is the pixel at screen point (x, y); PNG files are flipped on the way in and out.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/types.h"

namespace silk {

struct Image {
    int width = 0, height = 0;
    int channels = 4;  // 4: RGBA8, 1: a single 8-bit channel (glyph atlases)
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int c = 4, uint8_t fill = 0)
        : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width * channels; }
    const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * channels; }
    // RGBA of a pixel; a one-channel image reads as grey.
    Color32 at(int x, int y) const;
    void set(int x, int y, Color32 c);
    void fill(Color32 c);
};

// The largest picture the game decodes; every texture, sprite and skin picture it ships is far smaller.
inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 4096LL * 4096;
inline constexpr unsigned long long kMaxImageFileBytes = 64ULL << 20;

// Decodes a PNG to RGBA8. False with the reason in `error` on failure:
// unreadable, not a PNG, a chunk claiming more than the file holds, or a file or claimed size past the
// limits above (all checked before decoding).
bool loadImage(const std::string& path, Image& out, std::string* error = nullptr);
// Writes RGBA8 (or one-channel) pixels as PNG. False with the reason in `error` on failure.
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);
// Magenta and black squares: what a missing texture shows, impossible to mistake for art.
Image missingTextureImage();

}  // namespace silk
