#pragma once
// A textured quad at its object: a web mark stuck on a wall (in the object's XY plane, seen from -Z),
// or a billboard that always faces the camera. `color` tints it; no texture draws the plain colour.

#include "engine/core/describe.h"
#include "engine/render/components/texture_asset.h"
#include "engine/render/frame.h"

namespace silk {

class RenderSystem;

class SpriteRenderer : public Component {
public:
    Asset<TextureAsset> sprite;
    Color color = Color::white();
    Vector2 size{1, 1};              // metres, before the object's scale
    Vector2 pivot{0.5f, 0.5f};       // the point of the quad at the object, as a fraction of its size
    Vector4 uv{0, 0, 1, 1};          // the part of the texture shown: x, y, width, height
    bool billboard = false;
    BlendMode blend = BlendMode::Transparent;

    static void describe(Describe<SpriteRenderer>& d);

    void setSprite(const std::string& path);
    void setColor(Color c) { color = c; }

    void submit(Frame& frame, RenderSystem& system);
};

}  // namespace silk
