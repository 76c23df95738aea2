#include "engine/render/image.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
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
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace silk {

Color32 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = row(y) + static_cast<size_t>(x) * channels;
    if (channels == 1) return {p[0], p[0], p[0], 255};
    return {p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t{255}};
}

void Image::set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = row(y) + static_cast<size_t>(x) * channels;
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
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = data + y * stride;
        uint8_t* b = data + (height - 1 - y) * stride;
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}
}  // namespace

bool loadImage(const std::string& path, Image& out, std::string* error) {
    auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // A few damaged bytes can claim any size: the file and the dimensions its header claims are checked
    // before anything is decoded, so a broken picture costs an error line, not gigabytes.
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    if (!sizeError && bytes > kMaxImageFileBytes)
        return refuse("the file has " + std::to_string(bytes) + " bytes, more than the " +
                      std::to_string(kMaxImageFileBytes) + " a picture may have");
    int w = 0, h = 0, n = 0;
    if (stbi_info(path.c_str(), &w, &h, &n) &&
        (w > kMaxImageSide || h > kMaxImageSide || static_cast<std::int64_t>(w) * h > kMaxImagePixels))
        return refuse("the picture claims " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels, more than a picture may have (" + std::to_string(kMaxImageSide) + " a side, " +
                      std::to_string(kMaxImagePixels) + " in all)");
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    out.width = w;
    out.height = h;
    out.channels = 4;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    flipRows(out.pixels.data(), w, h, 4);
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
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
