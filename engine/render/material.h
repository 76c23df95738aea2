#pragma once
// How a surface looks. Materials are renderer resources: create one, share its handle between every
// draw that should look the same (that is what batching keys on), change it in place with setMaterial.

#include "engine/render/types.h"

namespace silk {

enum class BlendMode : uint8_t {
    Opaque,       // depth-written, drawn first, batched and instanced
    Transparent,  // alpha-blended, drawn after the opaque world, back to front
    Additive,     // glows: fire, sparks, speed lines
};

struct Material {
    Material() = default;
    Material(Color c) : color(c) {}  // NOLINT: a plain coloured material reads best as its colour

    Color color = Color::white();
    TextureHandle texture;               // none: plain colour
    Color emission = Color::black();     // added after lighting; bright parts read through fog less
    bool unlit = false;                  // colour as is, no lighting or shadow
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
    bool receiveShadows = true;
    bool fog = true;                     // UI-like world objects (hint arrows) may opt out
    // The stylised look of figures and props, so they read against the sets at phone size. Sets keep
    // the smooth light (0 bands, no rim, no outline).
    uint8_t bands = 0;                   // 0: smooth light; 2 or 3: a toon ramp of that many steps
    float rim = 0;                       // 0..1: light along the silhouette, tinted by the sky
    float outline = 0;                   // pixels on a 540-wide screen, thinning with distance; 0: none

    bool outlined() const { return outline > 0 && blend == BlendMode::Opaque && !unlit; }

    bool transparent() const { return blend != BlendMode::Opaque; }
    bool operator==(const Material&) const = default;
};

}  // namespace silk
