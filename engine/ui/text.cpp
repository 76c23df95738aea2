/*
 * Turns a label's stored settings into a render style each time it is drawn. draw asks style for
 * the colour, alignment and pixel size, and style calls fit when best fit is on. fit measures the
 * text at several sizes and keeps its answer beside the inputs it compares, so repeated draws with
 * equal inputs skip the measuring.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace silk::ui {

void Text::describe(Describe<Text>& d) {
    d.base<Graphic>();
    d.field("text", &Text::text_);
    d.field("font", &Text::font_);
    d.field("fontSize", &Text::fontSize_);
    d.field("alignment", &Text::alignment_);
    d.field("richText", &Text::richText_);
    d.field("wrap", &Text::wrap_);
    d.field("lineSpacing", &Text::lineSpacing_);
    d.field("bestFit", &Text::bestFit_);
    d.field("minSize", &Text::minSize_);
    d.field("maxSize", &Text::maxSize_);
    d.field("sprites", &Text::sprites_);
}
SILK_COMPONENT(Text);

TextStyle Text::style(UiDraw& d, const UiNode& node) {
    TextStyle s;
    s.font = d.system.font(font_);
    s.color = drawColor(node);
    // TextAnchor runs row by row, three to a row, so the remainder is the column and the quotient
    // the row: MiddleRight is 5, giving 2 and 1. Reordering the enum breaks this.
    int a = static_cast<int>(alignment_);
    s.align = static_cast<HAlign>(a % 3);
    s.verticalAlign = static_cast<VAlign>(a / 3);
    s.wrap = wrap_;
    s.richText = richText_;
    s.lineSpacing = lineSpacing_;
    if (sprites_) s.sprites = d.system.spriteSheet(*sprites_.get());
    float scale = node.scaleY();
    // Comes last because fit measures with a copy of s as filled in so far. Both sizes are in
    // canvas units: 36 at scale 2 becomes 72 pixels.
    s.size = (bestFit_ ? fit(d, node, s) : fontSize_) * scale;
    return s;
}

float Text::fit(UiDraw& d, const UiNode& node, TextStyle s) {
    float scale = node.scaleY();
    FitKey& k = fittedFor_;
    if (k.valid && k.text == text_ && k.size == node.size && k.scale == scale && k.minSize == minSize_ &&
        k.maxSize == maxSize_)
        return fitted_;
    k.valid = true;
    k.text = text_;
    k.size = node.size;
    k.scale = scale;
    k.minSize = minSize_;
    k.maxSize = maxSize_;
    // The largest whole size that fits, by halving the range.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, minSize_))), hi = static_cast<int>(std::floor(maxSize_));
    // Stays the answer when no size fits or the range is empty, so the text may then overflow its
    // rect.
    fitted_ = static_cast<float>(lo);
    float w = node.size.x * scale, h = node.size.y * scale;
    while (lo <= hi) {
        // From 10 to 60 the first try is 35; if it fits, 36 to 60 is searched next, otherwise 10
        // to 34.
        int mid = (lo + hi) / 2;
        s.size = mid * scale;
        Vector2 m = d.renderer.measureText(text_, s, wrap_ ? w : 0);
        if (m.x <= w + 0.5f && m.y <= h + 0.5f) {
            fitted_ = static_cast<float>(mid);
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return fitted_;
}

void Text::draw(UiDraw& d, const UiNode& node) {
    if (text_.empty()) return;
    TextStyle s = style(d, node);
    if (s.color.a <= 0) return;
    Rect r = node.textRect();
    if (node.clipped) d.frame.uiText(text_, r, s, node.clip);
    else d.frame.uiText(text_, r, s);
}

}  // namespace silk::ui
