/*
 * Draws a picture or plain rect by handing quads to the frame. draw works out the colour, the
 * texture and the part of the rect to cover, then submits one quad or leaves a bordered picture to
 * drawSliced. The sprite cell's size in pixels steers both paths: while it is unknown, one quad
 * covers the whole rect.
 */
#include "engine/ui/image.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace silk::ui {

void Image::describe(Describe<Image>& d) {
    d.base<Graphic>();
    d.field("sprite", &Image::sprite_);
    d.field("type", &Image::type_);
    d.field("fillMethod", &Image::fillMethod_);
    d.field("fillAmount", &Image::fillAmount_);
    d.field("fillOrigin", &Image::fillOrigin_);
    d.field("fillClockwise", &Image::fillClockwise_);
    d.field("preserveAspect", &Image::preserveAspect_);
    d.field("border", &Image::border_);
}
SILK_COMPONENT(Image);

void Image::setSprite(const std::string& path) {
    std::string error;
    SpriteAsset s = SpriteAsset::load(path, error);
    if (!s) return log::error("Image on ", gameObject().path(), ": ", error);
    sprite_ = std::move(s);
}

namespace {
// Maps the UI enum by name, so the two enums need not share an order; a value outside the enum
// falls back to Horizontal.
silk::FillMethod renderFill(FillMethod m) {
    switch (m) {
        case FillMethod::Horizontal: return silk::FillMethod::Horizontal;
        case FillMethod::Vertical: return silk::FillMethod::Vertical;
        case FillMethod::Radial360: return silk::FillMethod::Radial360;
    }
    return silk::FillMethod::Horizontal;
}
}  // namespace

void Image::draw(UiDraw& d, const UiNode& node) {
    Color c = drawColor(node);
    // Leaves before the texture is asked for, and keeps a zero height out of the aspect division
    // below.
    if (c.a <= 0 || node.size.x <= 0 || node.size.y <= 0) return;
    UiQuad base;
    Vector2 pixels;  // of the sprite's cell
    if (sprite_) {
        base.texture = d.system.texture(*sprite_.get());
        base.uv = sprite_->uv;
        if (const TextureInfo* info = d.renderer.textureInfo(base.texture))
            pixels = {info->width * base.uv.width, info->height * base.uv.height};
    }
    Rect part{0, 0, node.size.x, node.size.y};
    // pixels stays zero without a sprite or texture info. A 200 x 100 cell in a 300 x 300 rect has
    // aspect 2, so the height becomes 150 and y 75.
    if (preserveAspect_ && type_ != ImageType::Sliced && pixels.x > 0 && pixels.y > 0) {
        float aspect = pixels.x / pixels.y;
        if (part.width / part.height > aspect) {
            float w = part.height * aspect;
            part.x = (part.width - w) * 0.5f;
            part.width = w;
        } else {
            float h = part.width / aspect;
            part.y = (part.height - h) * 0.5f;
            part.height = h;
        }
    }
    // With no border above zero there is nothing to keep unstretched, so a single quad does.
    if (type_ == ImageType::Sliced && pixels.x > 0 && pixels.y > 0 &&
        (border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0)) {
        base.color = c;
        return drawSliced(d, node, base, pixels);
    }
    UiQuad q = node.quad(part);
    q.color = c;
    q.texture = base.texture;
    q.uv = base.uv;
    if (type_ == ImageType::Filled) {
        q.fill = renderFill(fillMethod_);
        // The described field binds the member itself, not setFillAmount, so the range is enforced
        // here too.
        q.fillAmount = clamp01(fillAmount_);
        q.fillOrigin = fillOrigin_;
        q.fillClockwise = fillClockwise_;
    }
    d.frame.uiQuad(q);
}

void Image::drawSliced(UiDraw& d, const UiNode& node, UiQuad base, Vector2 pixels) {
    // Columns and rows of the nine parts, in units and in uv; borders shrink to fit a small rect.
    float l = border_.x, b = border_.y, r = border_.z, t = border_.w;
    float w = node.size.x, h = node.size.y;
    // Borders of 40 and 40 in a width of 60 give k = 0.75, so both become 30 and the middle column
    // has no width.
    if (l + r > w) {
        float k = w / (l + r);
        l *= k, r *= k;
    }
    if (b + t > h) {
        float k = h / (b + t);
        b *= k, t *= k;
    }
    const Rect& uv = base.uv;
    float xs[4] = {0, l, w - r, w}, ys[4] = {0, b, h - t, h};
    // Uses the full borders, not the shrunk ones, so a squeezed corner shows its whole picture
    // smaller instead of cut off.
    float us[4] = {uv.x, uv.x + border_.x / pixels.x * uv.width, uv.xMax() - border_.z / pixels.x * uv.width, uv.xMax()};
    float vs[4] = {uv.y, uv.y + border_.y / pixels.y * uv.height, uv.yMax() - border_.w / pixels.y * uv.height, uv.yMax()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float pw = xs[col + 1] - xs[col], ph = ys[row + 1] - ys[row];
            if (pw <= 0 || ph <= 0) continue;
            UiQuad q = node.quad({xs[col], ys[row], pw, ph});
            q.color = base.color;
            q.texture = base.texture;
            q.uv = {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            d.frame.uiQuad(q);
        }
    }
}

}  // namespace silk::ui
