#pragma once
// UTF-8 as every reader of outside text here sees it: shortest forms only, no surrogate halves, nothing
// past U+10FFFF. Whatever reaches a field, a log line, a JSON string or a save file goes through these,
// so a stray byte never leaves text that another reader refuses.

#include <cstddef>
#include <string>
#include <string_view>

namespace silk {

// The length of the valid UTF-8 sequence at the start of s, or 0 when there is none (or s is empty).
std::size_t utf8SequenceAt(std::string_view s);
bool isUtf8(std::string_view s);
// s with every byte that does not begin a valid sequence replaced by U+FFFD, one for each such byte.
std::string validUtf8(std::string_view s);

// Next code point of UTF-8 text at `i` (advanced past it); malformed bytes read as U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& i);
void appendUtf8(std::string& out, char32_t c);

}  // namespace silk
