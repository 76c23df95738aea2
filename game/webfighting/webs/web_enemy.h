#pragma once
// The look of the web over a caught enemy or boss: one effect object per element, only the current
// web's element shown.

#include "engine/core/describe.h"
#include "game/webfighting/webs/web_element_type.h"

class WebEnemy : public silk::Component {
public:
    silk::Ref<silk::GameObject> _lightningFx;
    silk::Ref<silk::GameObject> _fireFx;
    silk::Ref<silk::GameObject> _iceFx;
    silk::Ref<silk::GameObject> _blackHoleFx;
    silk::Ref<silk::GameObject> _waterFx;

    static void describe(silk::Describe<WebEnemy>& d);

    void ActivateWebFx(WebElementType webElementType);
};
