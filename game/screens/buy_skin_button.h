#pragma once
// The coin button of a skin in the collection: its look and whether it takes taps.

#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

class BuySkinButton : public silk::Component {
public:
    silk::Ref<silk::ui::Image> _image;
    silk::Ref<silk::ui::Button> _button;
    silk::SpriteAsset _enabledSprite;
    silk::SpriteAsset _disabledSprite;

    static void describe(silk::Describe<BuySkinButton>& d);

    void SetEnabled(bool enable);
};
