#pragma once
// The editing rules of input fields, apart from the field: which characters a content type takes,
// character limits counted in characters (not bytes, so Chinese names count right), and stepping
// over UTF-8 characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace silk::ui {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

// Characters (code points) in UTF-8 text.
size_t characterCount(std::string_view utf8);
// The byte offset of the character before / after `at` (clamped to the text).
size_t previousCharacter(std::string_view utf8, size_t at);
size_t nextCharacter(std::string_view utf8, size_t at);

// Whether `c` may go in at byte `at` of `text` under `type` ("-" only first, one "." in decimals).
bool accepts(ContentType type, std::string_view text, size_t at, char32_t c);
// Inserts what of `typed` the type and the limit (0: none) allow at byte `at`; returns the byte
// offset just after the last character inserted.
size_t insertText(std::string& text, size_t at, std::string_view typed, ContentType type, int limit);
// `text` as a field of that type and limit would hold it (what code setting the text gets).
std::string validated(std::string_view text, ContentType type, int limit);

}  // namespace silk::ui
