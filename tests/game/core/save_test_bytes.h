#pragma once
// Helpers for the save-file tests: hex fixtures, a byte builder for hand-made record streams, and a
// bit-exact comparison of two records.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/core/save_data.h"

namespace savetest {

// A fixture of hex byte pairs; '#' starts a comment that runs to the end of the line.
inline std::string hexFixture(const std::string& name) {
    std::ifstream in(std::string(SILK_FIXTURE_DIR) + "/save/" + name);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::string bytes, line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string pair;
        while (words >> pair) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
    return bytes;
}

// Little-endian record bytes, written field by field.
class Bytes {
public:
    std::string data;
    Bytes& u8(int v) {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    template <class T> Bytes& raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        data.append(b, sizeof(T));
        return *this;
    }
    Bytes& i32(std::int32_t v) { return raw(v); }
    Bytes& f32(float v) { return raw(v); }
    Bytes& i64(std::int64_t v) { return raw(v); }
    Bytes& text(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            u8((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
            n >>= 7;
        } while (n);
        data.append(s);
        return *this;
    }
    Bytes& append(std::string_view s) {
        data.append(s);
        return *this;
    }
};

// Floats compared by their bits, so NaN payloads and the sign of zero count.
inline void expectSameRecord(const SaveData& a, const SaveData& b) {
    auto bits = [](const std::vector<float>& v) {
        std::vector<std::uint32_t> out;
        for (float f : v) out.push_back(std::bit_cast<std::uint32_t>(f));
        return out;
    };
    EXPECT_EQ(a.moneyCount, b.moneyCount);
    EXPECT_EQ(a.lastSceneName, b.lastSceneName);
    EXPECT_EQ(a.levelNumber, b.levelNumber);
    EXPECT_EQ(a.gameFinishedCounter, b.gameFinishedCounter);
    EXPECT_EQ(bits(a.skinsProgress), bits(b.skinsProgress));
    EXPECT_EQ(a.skinsRvProgress, b.skinsRvProgress);
    EXPECT_EQ(a.lastSkinNumber, b.lastSkinNumber);
    EXPECT_EQ(a.elementsForRvOpened, b.elementsForRvOpened);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.enemiesDopSpeed), std::bit_cast<std::uint32_t>(b.enemiesDopSpeed));
    EXPECT_EQ(a.keysForChestsCount, b.keysForChestsCount);
    EXPECT_EQ(a.firstLaunchDate, b.firstLaunchDate);
}

}  // namespace savetest
