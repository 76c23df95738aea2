#include "engine/render/image.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

// stb's implementations stay private to this file, so nobody else's copy can clash with ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
// Every picture the game has is a PNG (rasterised from SVG at build time or written by us); the other
// formats' decoders are only more code for a damaged file to reach.
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace silk {

Color32 Image::at(int x, int y) const {
    // Outside reads give transparent black, and set ignores outside writes. The test looks at
    // width and height only, so pixels must hold width × height × channels bytes.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = row(y) + static_cast<size_t>(x) * channels;
    if (channels == 1) return {p[0], p[0], p[0], 255};
    return {p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t{255}};
}

void Image::set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = row(y) + static_cast<size_t>(x) * channels;
    // Only red is kept here, so setting {10, 20, 30, 40} reads back through at as {10, 10, 10,
    // 255}.
    if (channels == 1) {
        p[0] = c.r;
        return;
    }
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    if (channels == 4) p[3] = c.a;
}

void Image::fill(Color32 c) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) set(x, y, c);
}

namespace {
void flipRows(uint8_t* data, int width, int height, int channels) {
    size_t stride = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> tmp(stride);
    // Half the height is enough because each pass swaps a pair: with 5 rows, 0 and 4 then 1 and 3
    // trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = data + y * stride;
        uint8_t* b = data + (height - 1 - y) * stride;
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}
}  // namespace

namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// What is wrong with the PNG's chunk layout, or "" when every chunk lies inside the file: the decoder
// sizes its buffers from the lengths the chunks claim, so a chunk may not claim more than the file has.
std::string pngLayoutProblem(const std::string& bytes) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) return "not a PNG file";
    std::size_t at = 8;
    bool imageData = false;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12)
            return "its " + type + " chunk claims " + std::to_string(length) + " bytes, more than the file holds";
        if (type == "IDAT") {
            if (length == 0) return "it has an empty IDAT chunk";
            imageData = true;
        }
        if (type == "IEND") return imageData ? "" : "it has no image data";
        at += 12 + length;
    }
    return "it ends before its IEND chunk";
}

}  // namespace

bool loadImage(const std::string& path, Image& out, std::string* error) {
    auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // A few damaged bytes can claim any size: the file, its chunks and the dimensions its header claims
    // are checked before anything is decoded, so a broken picture costs an error line, not gigabytes.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError) return refuse("cannot read it: " + sizeError.message());
    if (size > kMaxImageFileBytes)
        return refuse("the file has " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(kMaxImageFileBytes) + " a picture may have");
    std::ifstream file(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!file || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return refuse("cannot read it");
    if (std::string problem = pngLayoutProblem(bytes); !problem.empty()) return refuse(problem);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &n) || w <= 0 || h <= 0)
        return refuse(stbi_failure_reason() ? stbi_failure_reason() : "unreadable image");
    if (w > kMaxImageSide || h > kMaxImageSide || static_cast<std::int64_t>(w) * h > kMaxImagePixels)
        return refuse("the picture claims " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels, more than a picture may have (" + std::to_string(kMaxImageSide) + " a side, " +
                      std::to_string(kMaxImagePixels) + " in all)");
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &n, 4);
    if (!pixels || w <= 0 || h <= 0) {
        std::string why = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        stbi_image_free(pixels);
        return refuse(why);
    }
    out.width = w;
    out.height = h;
    out.channels = 4;
    out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    flipRows(out.pixels.data(), w, h, 4);
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
    // The size test keeps the flip and the encoder from reading past a buffer shorter than its
    // stated dimensions.
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels) {
        if (error) *error = "empty image";
        return false;
    }
    std::vector<uint8_t> flipped = image.pixels;
    flipRows(flipped.data(), image.width, image.height, image.channels);
    int ok = stbi_write_png(path.c_str(), image.width, image.height, image.channels, flipped.data(),
                            image.width * image.channels);
    if (!ok) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

Image missingTextureImage() {
    Image img(8, 8, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.set(x, y, ((x / 4) + (y / 4)) % 2 ? Color32{0, 0, 0, 255} : Color32{255, 0, 255, 255});
    return img;
}

}  // namespace silk
