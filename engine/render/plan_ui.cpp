// Frame planning for the screen layer: quads (with fills and rotation) and text, in submission order,
// batched while the texture and the clip stay the same.

#include <algorithm>

#include "engine/render/frame_plan.h"
#include "engine/render/renderer.h"

namespace silk {

namespace {

// Maps a point given as a fraction of the quad's rect to a vertex: position rotated about the pivot,
// uv from the quad's uv rect.
struct QuadMapper {
    const UiQuad& q;
    float cosA, sinA;
    Vector2 pivot;

    explicit QuadMapper(const UiQuad& quad) : q(quad), cosA(1), sinA(0) {
        // Most quads are upright, and cos 0 and sin 0 are exact: no need to ask for them.
        if (quad.rotation != 0) {
            float a = quad.rotation * kDegToRad;
            cosA = std::cos(a);
            sinA = std::sin(a);
        }
        pivot = {quad.rect.x + quad.rect.width * quad.pivot.x, quad.rect.y + quad.rect.height * quad.pivot.y};
    }
    UiVertex operator()(Vector2 f, Color32 color) const {
        Vector2 p{q.rect.x + f.x * q.rect.width - pivot.x, q.rect.y + f.y * q.rect.height - pivot.y};
        Vector2 r{pivot.x + p.x * cosA - p.y * sinA, pivot.y + p.x * sinA + p.y * cosA};
        return {r, {q.uv.x + f.x * q.uv.width, q.uv.y + f.y * q.uv.height}, color, 0.0f};
    }
};

// Where the ray from the rect's centre at `degrees` leaves the unit square.
Vector2 squareEdge(float degrees) {
    float a = degrees * kDegToRad;
    float c = std::cos(a), s = std::sin(a);
    float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + c * t, 0.5f + s * t};
}

}  // namespace

UiBatch& FramePlan::uiBatchFor(TextureHandle texture, bool clipped, Rect clip) {
    if (!uiBatches.empty()) {
        UiBatch& b = uiBatches.back();
        if (b.texture == texture && b.clipped == clipped && (!clipped || b.clip == clip)) return b;
    }
    uiBatches.push_back({texture, static_cast<uint32_t>(uiVertices.size()), 0, clip, clipped});
    return uiBatches.back();
}

void FramePlan::addUiQuad(const UiQuad& q, Renderer&) {
    if (q.color.a <= 0 || q.rect.width == 0 || q.rect.height == 0) return;
    float amount = clamp01(q.fillAmount);
    if (q.fill != FillMethod::None && amount <= 0) return;
    UiBatch& batch = uiBatchFor(q.texture, q.clipped, q.clip);
    QuadMapper map(q);
    Color32 c = toColor32(q.color);
    auto tri = [&](Vector2 a, Vector2 b, Vector2 d) {
        uiVertices.push_back(map(a, c));
        uiVertices.push_back(map(b, c));
        uiVertices.push_back(map(d, c));
    };
    auto rect = [&](float x0, float y0, float x1, float y1) {
        tri({x0, y0}, {x0, y1}, {x1, y1});
        tri({x0, y0}, {x1, y1}, {x1, y0});
    };
    if (q.fill == FillMethod::None || amount >= 1.0f) {
        rect(0, 0, 1, 1);
    } else if (q.fill == FillMethod::Horizontal) {
        if (q.fillOrigin == 1) rect(1 - amount, 0, 1, 1);
        else rect(0, 0, amount, 1);
    } else if (q.fill == FillMethod::Vertical) {
        if (q.fillOrigin == 1) rect(0, 1 - amount, 1, 1);
        else rect(0, 0, 1, amount);
    } else {
        // A pie from the origin side, swept through `amount` of a turn; edges pass through each corner.
        static constexpr float kStart[4] = {-90, 0, 90, 180};
        float start = kStart[std::clamp(q.fillOrigin, 0, 3)];
        float sweep = amount * 360.0f * (q.fillClockwise ? -1.0f : 1.0f);
        float end = start + sweep;
        Vector2 center{0.5f, 0.5f};
        Vector2 prev = squareEdge(start);
        float step = q.fillClockwise ? -1.0f : 1.0f;
        // Corners sit at odd multiples of 45 degrees; walk them in sweep order.
        float corner = q.fillClockwise ? std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f
                                       : std::ceil((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
        if (corner == start) corner += 90.0f * step;
        while ((end - corner) * step > 0) {
            Vector2 p = squareEdge(corner);
            tri(center, prev, p);
            prev = p;
            corner += 90.0f * step;
        }
        tri(center, prev, squareEdge(end));
    }
    batch.vertexCount = static_cast<uint32_t>(uiVertices.size()) - batch.firstVertex;
    ++stats.uiQuads;
}

void FramePlan::addUiText(const Frame& frame, const UiText& t, Renderer& renderer) {
    if (t.textLength == 0 || t.style.color.a <= 0) return;
    Font& font = renderer.font(t.style.font);
    const SpriteSheet* sheet = renderer.spriteSheet(t.style.sprites);
    layoutText(font, sheet, frame.text(t), t.style, t.rect, layout_);
    TextureHandle atlas = renderer.fontAtlasTexture(t.style.font);
    for (const GlyphQuad& g : layout_.quads) {
        TextureHandle tex = g.sprite ? (sheet ? sheet->texture : TextureHandle{}) : atlas;
        UiBatch& batch = uiBatchFor(tex, t.clipped, t.clip);
        // Glyph uvs stay in atlas pixels: the atlas may grow taller later in this frame, and the
        // backend divides by its size at draw time.
        const Rect& uv = g.uv;
        float mode = static_cast<float>(g.sprite ? UiMode::Texture : UiMode::Glyph);
        const Rect& r = g.rect;
        UiVertex a{{r.x, r.y}, {uv.x, uv.y}, g.color, mode};
        UiVertex b{{r.x, r.yMax()}, {uv.x, uv.yMax()}, g.color, mode};
        UiVertex c{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, g.color, mode};
        UiVertex d{{r.xMax(), r.y}, {uv.xMax(), uv.y}, g.color, mode};
        uiVertices.insert(uiVertices.end(), {a, b, c, a, c, d});
        batch.vertexCount = static_cast<uint32_t>(uiVertices.size()) - batch.firstVertex;
        if (!g.sprite) ++stats.glyphs;
    }
}

void FramePlan::planUi(const Frame& frame, Renderer& renderer) {
    uiVertices.clear();
    uiBatches.clear();
    for (const UiItem& item : frame.uiOrder) {
        if (item.kind == UiKind::Quad && item.index < frame.uiQuads.size()) addUiQuad(frame.uiQuads[item.index], renderer);
        else if (item.kind == UiKind::Text && item.index < frame.uiTexts.size())
            addUiText(frame, frame.uiTexts[item.index], renderer);
    }
}

}  // namespace silk
