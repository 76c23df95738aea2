#pragma once
// Rich-text tags inside label strings: <size=N%> (or N pixels, +N/-N), <color=#RRGGBB[AA]> or
// <color=name>, their closing tags, and <sprite=N>. Anything else in angle brackets, and a known tag
// that does not parse, stays in the text as typed, so a mistake shows on screen instead of vanishing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace silk {

struct TextRun {
    enum class Kind : uint8_t { Text, Sprite };
    Kind kind = Kind::Text;
    uint32_t begin = 0, end = 0;  // bytes of the source shown by a text run
    int sprite = -1;              // index into the sprite sheet of a sprite run
    float size = 0;               // pixels
    Color color;

    bool operator==(const TextRun&) const = default;
};

// Appends the runs of `text` to `out` (cleared first). Consecutive characters of one look share a run.
void parseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out);
// The single run of a label without tags.
void plainTextRun(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out);

// "red", "#FF8800", "#F80", "#FF880080"; false when it names no colour.
bool parseColorValue(std::string_view text, Color& out);

}  // namespace silk
