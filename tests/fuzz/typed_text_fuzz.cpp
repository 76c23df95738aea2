// Typing into an input field: whatever bytes arrive (a phone's keyboard, a paste, a broken IME), the
// field's text stays valid UTF-8 (it goes on to the log, to JSON and across to the Android side) with
// no control characters, inside the character limit, and of characters its content type takes.
//
// The first byte picks the content type and the limit, the second where in the text the typing goes;
// the rest is typed in pieces split at 0x1F bytes, each inserted at the caret the last one left.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/text_edit.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

void writeSeeds(const std::string& dir) {
    fuzz::writeFile(dir, "chinese.txt", std::string("\x00\x00", 2) + "测试玩家\x1f张三");
    fuzz::writeFile(dir, "number.txt", "\x05\x01-12.5\x1f-3.4");
    fuzz::writeFile(dir, "id.txt", "\x4b\x00" "11010519491231002X\x1fx");
    fuzz::writeFile(dir, "broken.txt", "\x00\x00\xed\xa0\x80\xc0\xaf\xf4\x90\x80\x80\xe4\xb8\x1f\xf0\x9f\x98\x80");
}

// Strict UTF-8: shortest forms only, no surrogate halves, nothing past U+10FFFF. Returns false at the
// first fault; `each` sees every code point.
template <class F>
bool validUtf8(std::string_view s, F each) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        each(cp);
        i += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace silk::ui;
    if (size < 2) return 0;
    const auto type = static_cast<ContentType>(data[0] % 4);
    const int limit = (data[0] / 4) % 32;  // 0: no limit
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    // Text the field already holds (set by code, so it may run past the limit), for the caret to sit in.
    std::string text = validated("起点", type, 0);
    const size_t held = characterCount(text);
    size_t at = data[1] % 2 ? text.size() : 0;
    while (true) {
        const size_t cut = rest.find('\x1f');
        at = insertText(text, at, rest.substr(0, cut), type, limit);
        fuzz::require(at <= text.size(), "the caret is past the end of the text");
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }

    size_t count = 0;
    bool controls = false;
    const bool valid = validUtf8(text, [&](char32_t c) {
        ++count;
        controls = controls || c < 0x20 || c == 0x7F;
    });
    fuzz::require(valid, "the field's text is not valid UTF-8");
    fuzz::require(!controls, "the field's text holds a control character");
    fuzz::require(count == characterCount(text), "characterCount disagrees with the characters in the text");
    fuzz::require(limit == 0 || count <= std::max(held, static_cast<size_t>(limit)), "typing ran past the character limit");
    // What the field holds is what code setting that text would get: typing and setting agree.
    fuzz::require(validated(text, type, 0) == text, "the field's text does not pass its own content type");
    return 0;
}
