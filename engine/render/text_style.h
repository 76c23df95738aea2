#pragma once
// How a text label is set: font, size, colour, alignment in its rect, wrapping and rich-text tags.

#include "engine/render/types.h"

namespace silk {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    FontHandle font;            // none: the renderer's default font
    float size = 32.0f;         // pixels, the font's em height
    Color color = Color::white();
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    bool wrap = true;
    bool richText = true;       // <size=N%>, <color=...>, <sprite=N>
    float lineSpacing = 1.0f;   // multiplies the font's line height
    SpriteSheetHandle sprites;  // for <sprite=N>; none: the renderer's default sheet
};

}  // namespace silk
