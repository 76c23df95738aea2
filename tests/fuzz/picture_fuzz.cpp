// Picture files: whatever bytes a picture file holds, loading gives either a picture inside the size
// limits, with all its pixels, and no error, or no picture and the reason; and a small picture written
// back as PNG reads back the same.
//
// The bytes go to a file (on tmpfs where there is one), so they take the game's one way in, from the
// file's size check on. The seeds are small PNGs written here, and the game's UI sprites when the main
// build has made them.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

// A picture small enough that writing it back costs little.
constexpr long long kRoundTripPixels = 64 * 64;

// The game's pictures are PNGs (its UI sprites, the skin photos it writes), so the seeds are too: a
// 5 x 3 gradient with some transparency (odd sizes, so a row's padding shows) in grey, RGB and RGBA,
// and a single pixel.
void writeSeeds(const std::string& dir) {
    for (int channels : {1, 3, 4}) {
        silk::Image image(5, 3, channels);
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37 + (i % 4 == 3 ? 128 : 0));
        silk::writePng(dir + "/gradient" + std::to_string(channels) + ".png", image);
    }
    silk::writePng(dir + "/pixel.png", silk::Image(1, 1, 4, 200));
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
