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
#include <type_traits>

#include "game/core/save/save_data.h"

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

// Every saved member compared, floats by their bits, so NaN payloads and the sign of zero count.
inline void expectSameRecord(const SaveData& a, const SaveData& b) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    forEachSaveMember([&](const SaveMember& m, const auto& f) {
        const auto& x = a.*f.member;
        const auto& y = b.*f.member;
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (std::is_same_v<T, float>) {
            EXPECT_EQ(bits(x), bits(y)) << m.name;
        } else if constexpr (std::is_same_v<T, std::vector<float>>) {
            std::vector<std::uint32_t> xb, yb;
            for (float v : x) xb.push_back(bits(v));
            for (float v : y) yb.push_back(bits(v));
            EXPECT_EQ(xb, yb) << m.name;
        } else {
            EXPECT_EQ(x, y) << m.name;
        }
    });
}

}  // namespace savetest
