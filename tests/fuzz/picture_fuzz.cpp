// Picture files: whatever bytes a picture file holds, loading gives either a picture inside the size
// limits, with all its pixels, and no error, or no picture and the reason; and a small picture written
// back as PNG reads back the same.
//
// The bytes go to a file (on tmpfs where there is one), so they take the game's one way in, from the
// file's size check on. The seeds are small pictures of every format the decoder reads (written here),
// and the game's UI sprites when the main build has made them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "tests/fuzz/fuzz_seeds.h"

// A writer of our own for the seeds' JPEG, BMP, TGA and HDR files; its functions stay in this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// A picture small enough that writing it back costs little.
constexpr long long kRoundTripPixels = 64 * 64;

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void bigEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void writeSeeds(const std::string& dir) {
    // A 5 x 3 gradient with some transparency: odd sizes, so a row's padding shows.
    const int w = 5, h = 3;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 3), uint8_t(i % 2 ? 255 : 128)});
    const auto write = [&](const char* name, auto writer) {
        std::vector<uint8_t> bytes;
        writer(&bytes);
        fuzz::writeFile(dir, name, asText(bytes));
    };
    stbi_write_func* sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    };
    write("gradient.png", [&](auto* b) { stbi_write_png_to_func(sink, b, w, h, 4, rgba.data(), w * 4); });
    write("grey.png", [&](auto* b) { stbi_write_png_to_func(sink, b, w, h, 1, rgba.data(), w); });
    write("rgb.png", [&](auto* b) { stbi_write_png_to_func(sink, b, w, h, 3, rgba.data(), w * 3); });
    write("gradient.jpg", [&](auto* b) { stbi_write_jpg_to_func(sink, b, w, h, 4, rgba.data(), 90); });
    write("gradient.bmp", [&](auto* b) { stbi_write_bmp_to_func(sink, b, w, h, 4, rgba.data()); });
    write("gradient.tga", [&](auto* b) { stbi_write_tga_to_func(sink, b, w, h, 4, rgba.data()); });
    std::vector<float> hdr(rgba.begin(), rgba.end());
    for (float& f : hdr) f /= 64.0f;
    write("gradient.hdr", [&](auto* b) { stbi_write_hdr_to_func(sink, b, w, h, 4, hdr.data()); });
    // Photoshop, which the writer does not make: 3 channels of 2 x 2, 8 bits, RGB, no colour data,
    // resources or layers, raw planes.
    std::string psd = "8BPS";
    for (auto [value, bytes] : {std::pair{1u, 2}, {0u, 4}, {0u, 2}, {3u, 2}, {2u, 4}, {2u, 4}, {8u, 2}, {3u, 2}, {0u, 4}, {0u, 4}, {0u, 4}, {0u, 2}})
        bigEndian(psd, value, bytes);
    fuzz::writeFile(dir, "rgb.psd", psd + std::string("\xff\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff", 12));
#ifdef SILK_SPRITE_PICTURES
    fuzz::copyTree(SILK_SPRITE_PICTURES, dir, ".png");
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = fuzz::scratchFolder();
    fuzz::writeFile(dir, "picture", std::string_view(reinterpret_cast<const char*>(data), size));

    silk::Image image;
    std::string error;
    const bool loaded = silk::loadImage(dir + "/picture", image, &error);
    fuzz::require(loaded == error.empty(), loaded ? "a picture loaded with an error" : "a picture refused without a reason");
    if (!loaded) return 0;
    fuzz::require(!image.empty(), "a picture of no pixels loaded");
    fuzz::require(image.width <= silk::kMaxImageSide && image.height <= silk::kMaxImageSide &&
                      static_cast<long long>(image.width) * image.height <= silk::kMaxImagePixels,
                  "a picture past the size limits loaded");
    fuzz::require(image.channels == 4 && image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4,
                  "a picture without all its pixels");

    if (static_cast<long long>(image.width) * image.height > kRoundTripPixels) return 0;
    fuzz::require(silk::writePng(dir + "/back.png", image, &error), "a loaded picture cannot be written");
    silk::Image back;
    fuzz::require(silk::loadImage(dir + "/back.png", back, &error), "a written picture does not load");
    fuzz::require(back.width == image.width && back.height == image.height && back.pixels == image.pixels,
                  "a picture written and read back differs");
    return 0;
}
