#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace silk {
namespace {

// What can never be UTF-8 (overlong forms, surrogate halves, code points past U+10FFFF) reads as
// U+FFFD, one lead byte at a time, so text passed on (an input field, the log, JSON) is always valid.
TEST(DecodeUtf8, MalformedSequencesReadAsReplacementCharacters) {
    constexpr char32_t R = 0xFFFD;
    struct Case {
        const char* name;
        std::string_view bytes;
        std::vector<char32_t> want;
    };
    const Case cases[] = {
        {"ascii, two, three and four bytes", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {'a', 0xE9, 0x4E2D, 0x1F600}},
        {"edges of the range", "\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", {0xD7FF, 0xE000, 0x10FFFF}},
        {"surrogate half", "a\xED\xBC\x82" "b", {'a', R, R, R, 'b'}},
        {"overlong slash", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF", {R, R, R, R, R, R, R, R, R}},
        {"overlong nul", std::string_view("\xC0\x80", 2), {R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF7\xBF\xBF\xBF", {R, R, R, R, R, R, R, R}},
        {"lone continuation, cut short", "\x80\xE4\xB8", {R, R, R}},
        {"bad continuation", "\xE4x", {R, 'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> got;
        for (size_t i = 0; i < c.bytes.size();) got.push_back(decodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.want);
    }
}

// What a save writes for text from anywhere: each byte that starts no valid sequence becomes one
// U+FFFD, and what appendUtf8 writes decodes back to the same code point.
TEST(ValidUtf8, ReplacesEachStrayByteAndKeepsValidText) {
    EXPECT_EQ(validUtf8("plain \xE4\xB8\xAD"), "plain \xE4\xB8\xAD");
    EXPECT_EQ(validUtf8("a\xFF" "b\xE4\xB8"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(isUtf8(validUtf8("\xC0\xAF\xED\xA0\x80")));
    for (char32_t c : {U'a', U'\u00E9', U'\u4E2D', U'\U0001F600', U'\U0010FFFF'}) {
        std::string bytes;
        appendUtf8(bytes, c);
        std::size_t i = 0;
        EXPECT_EQ(decodeUtf8(bytes, i), c);
        EXPECT_EQ(i, bytes.size());
    }
}

}  // namespace
}  // namespace silk
