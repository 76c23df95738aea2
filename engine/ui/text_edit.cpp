/*
 * Edits UTF-8 text under a content type and a character limit. insertText decodes the input one
 * character at a time, asks accepts about each against the text built so far, and re-encodes those
 * that pass. validated sends a whole string down the same path. Offsets are bytes, limits are
 * characters, and no state is kept between calls.
 */
#include "engine/ui/text_edit.h"

#include "engine/core/utf8.h"

namespace silk::ui {

namespace {
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool digit(char32_t c) { return c >= '0' && c <= '9'; }
bool letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char b : s) n += continuation(b) ? 0 : 1;
    return n;
}

size_t previousCharacter(std::string_view s, size_t at) {
    if (at > s.size()) at = s.size();
    if (at == 0) return 0;
    // Leaves the current boundary first, then backs over continuation bytes: in "等级" offset 6 goes
    // to 3.
    --at;
    while (at > 0 && continuation(static_cast<unsigned char>(s[at]))) --at;
    return at;
}

size_t nextCharacter(std::string_view s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && continuation(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

bool accepts(ContentType type, std::string_view text, size_t at, char32_t c) {
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;  // one line, no control characters
    switch (type) {
        case ContentType::Standard: return true;
        case ContentType::Alphanumeric: return digit(c) || letter(c);
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber:
            // Nothing may go in before a leading minus: 3 at offset 0 of "-5" would give "3-5".
            if (digit(c)) return !(at == 0 && !text.empty() && text[0] == '-');
            if (c == '-') return at == 0 && (text.empty() || text[0] != '-');
            if (c == '.' && type == ContentType::DecimalNumber)
                return text.find('.') == std::string_view::npos && !(at == 0 && !text.empty() && text[0] == '-');
            return false;
    }
    return false;
}

// `at` is only clamped to the length, so it must already lie on a character boundary.
size_t insertText(std::string& text, size_t at, std::string_view typed, ContentType type, int limit) {
    if (at > text.size()) at = text.size();
    size_t count = characterCount(text);
    std::string piece;
    for (size_t i = 0; i < typed.size();) {
        char32_t c = decodeUtf8(typed, i);
        if (limit > 0 && count >= static_cast<size_t>(limit)) break;
        // A refused character is skipped without ending the loop: "1.2.3" into an empty decimal
        // field gives "1.23".
        if (!accepts(type, text, at, c)) continue;
        piece.clear();
        appendUtf8(piece, c);
        text.insert(at, piece);
        at += piece.size();
        ++count;
    }
    return at;
}

std::string validated(std::string_view text, ContentType type, int limit) {
    std::string out;
    // Starting from empty text, "-12" as an integer with limit 2 becomes "-1", since the minus
    // counts.
    insertText(out, 0, text, type, limit);
    return out;
}

}  // namespace silk::ui
