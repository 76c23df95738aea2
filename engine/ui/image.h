#pragma once
// A picture or a plain coloured rect. Sprite: a PNG under the assets or a cell of a grid (sprite.h);
// none draws the colour alone.
//
// Types: Simple stretches the sprite over the rect (or fits it, keeping its aspect, with
// preserveAspect). Sliced keeps the `border` (left, bottom, right, top, in sprite pixels, drawn as
// that many canvas units) unstretched, for buttons and panels of any size. Filled shows `fillAmount`
// (0 to 1) of the picture: Horizontal from the left (origin 0) or right (1), Vertical from the bottom
// (0) or top (1), Radial360 swept from the bottom (0), right (1), top (2) or left (3), clockwise or not.
//
//   image->setFillAmount(timer / total);
//   image->setSprite("sprites/key.png");

#include <string>

#include "engine/data/asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace silk::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    static void describe(Describe<Image>& d);

    const SpriteAsset& sprite() const { return sprite_; }
    void setSprite(SpriteAsset sprite) { sprite_ = std::move(sprite); }
    // By path (the forms of sprite.h); a malformed one is an error in the log and leaves the sprite.
    void setSprite(const std::string& path);
    void clearSprite() { sprite_ = {}; }

    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    Vector4 border() const { return border_; }
    void setBorder(Vector4 b) { border_ = b; }

    void draw(UiDraw& d, const UiNode& node) override;

private:
    void drawSliced(UiDraw& d, const UiNode& node, UiQuad base, Vector2 texturePixels);

    SpriteAsset sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    Vector4 border_;
};

}  // namespace silk::ui

SILK_ENUM(silk::ui::ImageType, "Simple", "Sliced", "Filled");
SILK_ENUM(silk::ui::FillMethod, "Horizontal", "Vertical", "Radial360");
