/*
 * Switches the effect objects so that the chosen element's is on and the others are off. One pass
 * over the five fields does both, so the caller need not know which effect was showing.
 */
#include "game/webfighting/webs/web_enemy.h"

SILK_COMPONENT(WebEnemy);

void WebEnemy::describe(silk::Describe<WebEnemy>& d) {
    d.field("_lightningFx", &WebEnemy::_lightningFx);
    d.field("_fireFx", &WebEnemy::_fireFx);
    d.field("_iceFx", &WebEnemy::_iceFx);
    d.field("_blackHoleFx", &WebEnemy::_blackHoleFx);
    d.field("_waterFx", &WebEnemy::_waterFx);
}

void WebEnemy::ActivateWebFx(WebElementType webElementType) {
    const silk::Ref<silk::GameObject>* shown = nullptr;
    switch (webElementType) {
        // shown stays null, which matches no field, so all the effects go off.
        case WebElementType::Default: break;
        case WebElementType::Lightning: shown = &_lightningFx; break;
        case WebElementType::Fire: shown = &_fireFx; break;
        case WebElementType::Frost: shown = &_iceFx; break;
        case WebElementType::BlackHole: shown = &_blackHoleFx; break;
        case WebElementType::Water: shown = &_waterFx; break;
        default: return;  // not an element: the web keeps its look
    }
    // Fields are matched by their own address, so an unset reference is never taken for the chosen
    // one.
    for (const silk::Ref<silk::GameObject>* fx : {&_lightningFx, &_fireFx, &_iceFx, &_blackHoleFx, &_waterFx})
        if (silk::GameObject* g = fx->get()) g->setActive(fx == shown);
}
