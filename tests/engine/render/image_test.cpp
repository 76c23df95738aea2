#include "engine/render/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace silk {
namespace {

// The chunks of a PNG, from its IHDR on: each as its length, its type and its data, with a CRC the
// reader does not check. `idatLength` is what the image-data chunk claims, whatever it holds.
std::string pngClaiming(std::uint32_t width, std::uint32_t height, std::uint32_t idatLength = 1, bool end = true) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    };
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    be32(0);
    be32(idatLength);
    bytes += "IDAT";
    bytes += std::string(std::min<std::uint32_t>(idatLength, 1), 'x');
    be32(0);
    if (end) {
        be32(0);
        bytes += "IEND";
        be32(0);
    }
    return bytes;
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/silk-image-test-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string folder_;
};

// Damaged pictures that claim a size no picture of ours has are refused before a byte is decoded.
TEST_F(ImageFiles, PicturesPastTheLimitsAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"wide", 16000, 16},
        {"tall", 16, 16000},
        {"many pixels", 8000, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        EXPECT_FALSE(loadImage(write("claim.png", pngClaiming(c.width, c.height)), image, &error));
        EXPECT_NE(error.find("the picture claims " + std::to_string(c.width) + " x " + std::to_string(c.height)),
                  std::string::npos)
            << error;
        EXPECT_TRUE(image.pixels.empty());
    }
    // A file of more bytes than a picture may have (sparse: it takes no room on the disk).
    const std::string big = write("big.png", pngClaiming(4, 4));
    std::filesystem::resize_file(big, kMaxImageFileBytes + 1);
    Image image;
    std::string error;
    EXPECT_FALSE(loadImage(big, image, &error));
    EXPECT_NE(error.find("more than the"), std::string::npos) << error;
}

// Damaged files the decoder would trip over, refused with a reason by the chunk check before it runs.
TEST_F(ImageFiles, DamagedFilesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"image data claiming 2 GB", pngClaiming(4, 4, 0x7FFFFFF0u), "its IDAT chunk claims 2147483632 bytes"},
        {"empty image data", pngClaiming(4, 4, 0), "an empty IDAT chunk"},
        {"cut short", pngClaiming(4, 4, 1, false), "ends before its IEND chunk"},
        {"another format", std::string("BM\x36\x00\x00\x00\x00\x00\x00\x00", 10) + std::string(64, '\0'), "not a PNG file"},
        {"empty file", "", "not a PNG file"},
        {"no width", pngClaiming(0, 4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error = "unset";
        EXPECT_FALSE(loadImage(write("damaged.png", c.bytes), image, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST_F(ImageFiles, APictureWithinTheLimitsStillLoads) {
    Image picture(3, 2, 4);
    picture.fill({10, 20, 30, 255});
    const std::string path = folder_ + "/small.png";
    ASSERT_TRUE(writePng(path, picture));
    Image back;
    std::string error;
    ASSERT_TRUE(loadImage(path, back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, picture.pixels);
}

}  // namespace
}  // namespace silk
