/*
 * Turns the component's fields and its object's transform into one quad draw per submit() call.
 * Nothing is kept between calls, so a changed field shows in the next frame submitted.
 */
#include "engine/render/components/sprite_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/components/render_enums.h"
#include "engine/render/render_system.h"

namespace silk {

SILK_COMPONENT(SpriteRenderer);

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
    registerRenderAssetLoaders();
    d.field("sprite", &SpriteRenderer::sprite);
    d.field("color", &SpriteRenderer::color);
    d.field("size", &SpriteRenderer::size);
    d.field("pivot", &SpriteRenderer::pivot);
    d.field("uv", &SpriteRenderer::uv);
    d.field("billboard", &SpriteRenderer::billboard);
    d.field("blend", &SpriteRenderer::blend);
}

void SpriteRenderer::setSprite(const std::string& path) {
    // The object's path goes along so that a load error names the object. A failed load still
    // leaves a drawable checker texture here.
    sprite = TextureAsset::load(path, gameObject().path() + " (SpriteRenderer)");
}

void SpriteRenderer::submit(Frame& frame, RenderSystem& system) {
    const Transform& t = transform();
    SpriteDraw s;
    s.world = Matrix4::trs(t.position(), t.rotation(), t.lossyScale());
    s.size = size;
    s.pivot = pivot;
    // The first draw with a given render system uploads the image; a null sprite passes a default
    // handle.
    s.texture = sprite ? sprite->handle(system) : TextureHandle{};
    s.uv = {uv.x, uv.y, uv.z, uv.w};
    s.color = color;
    s.blend = blend;
    s.billboard = billboard;
    frame.sprite(s);
}

}  // namespace silk
