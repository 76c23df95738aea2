#pragma once
// A text label. Chinese shows through the default font (WenQuanYi Micro Hei); rich-text tags
// <size=N%>, <color=...> and <sprite=N> (the coin sheet's cells unless `sprites` names another grid)
// work when richText is on. Sizes are canvas units. With bestFit the size shrinks from maxSize down to
// minSize until the text fits its rect. Text does not turn with its element.
//
//   label->setText("等级" + std::to_string(level));

#include <string>

#include "engine/render/text_style.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace silk::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text() { raycastTarget_ = false; }  // labels let taps through to what is under them
    static void describe(Describe<Text>& d);

    const std::string& text() const { return text_; }
    void setText(std::string_view text) {
        if (text_ != text) text_.assign(text);
    }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    // A font file; empty: the renderer's default font.
    const std::string& font() const { return font_; }
    void setFont(std::string path) { font_ = std::move(path); }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    bool richText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on, float minSize, float maxSize) {
        bestFit_ = on;
        minSize_ = minSize;
        maxSize_ = maxSize;
    }
    const SpriteAsset& sprites() const { return sprites_; }
    void setSprites(SpriteAsset sheet) { sprites_ = std::move(sheet); }

    // The style the label is drawn with on `node` (its font size in pixels), and the size in canvas
    // units best fit chose the last time it was drawn (the font size without best fit).
    TextStyle style(UiDraw& d, const UiNode& node);
    float shownSize() const { return bestFit_ && fittedFor_.valid ? fitted_ : fontSize_; }

    void draw(UiDraw& d, const UiNode& node) override;

    // Set by a secret input field on the label that shows what is typed.
    void setHiddenInDumps(bool on) { hiddenInDumps_ = on; }
    bool hidesTextInDumps() const override { return hiddenInDumps_; }

private:
    float fit(UiDraw& d, const UiNode& node, TextStyle style);

    std::string text_;
    bool hiddenInDumps_ = false;
    std::string font_;
    float fontSize_ = 36;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool richText_ = true;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    bool bestFit_ = false;
    float minSize_ = 10, maxSize_ = 60;
    SpriteAsset sprites_;

    // Best fit is worked out again only when what it depends on changed.
    struct FitKey {
        bool valid = false;
        std::string text;
        Vector2 size;
        float scale = 0, minSize = 0, maxSize = 0;
    } fittedFor_;
    float fitted_ = 0;
};

}  // namespace silk::ui

SILK_ENUM(silk::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
