/*
 * Holds a colour as four floats, with hex text conversion, blending and scaling. The operators
 * return new colours without clamping, so a product can leave the usual range; toHex clamps when
 * it prints.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace silk {

// Linear RGBA in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
    static bool parseHex(std::string_view text, Color& out);
    std::string toHex() const;

    // The clamp on t keeps the result between a and b: from 0.2 to 0.6 with t = 0.5 gives 0.2 +
    // 0.4 * 0.5 = 0.4.
    static Color lerp(Color a, Color b, float t) {
        t = clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Alpha is scaled too: opaque white times 0.5 is half transparent.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Compares floats exactly, so a colour that went through hex text may differ from its source.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace silk
