#pragma once
// Small value types shared by every part of the renderer: resource handles, rectangles, packed colours.

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace silk {

// Handles are plain numbers owned by one renderer; 0 is "none". A handle of a destroyed resource is
// ignored where it is drawn, so a stale handle never crashes a frame.
template <class Tag>
struct Handle {
    uint32_t id = 0;
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const Handle&) const = default;
};
using MeshHandle = Handle<struct MeshTag>;
using TextureHandle = Handle<struct TextureTag>;
using MaterialHandle = Handle<struct MaterialTag>;
using FontHandle = Handle<struct FontTag>;
using SpriteSheetHandle = Handle<struct SpriteSheetTag>;

// Axis-aligned rectangle; in screen space (x, y) is the bottom-left corner in pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// RGBA8, what vertex colours and pixels are stored as.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

inline Color32 toColor32(Color c) {
    auto byte = [](float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace silk
