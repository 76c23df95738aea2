/*
 * Applies a look to the hero rig in two layers: which of the three models is active, and, for the
 * default model, its suit material and extra parts. SetSkin first hides the parts of every suit,
 * then either switches to one of the other models and stops, or looks up the suit, switches to the
 * default model and dresses it. switchModel also tells the scene's HeroModelSwitch, if there is
 * one, so that it follows the visible model.
 */
#include "game/core/spider_skins.h"

#include "engine/render/components/rig_model.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/hero_model_switch.h"

SILK_COMPONENT(SpiderSkins);

void SpiderSkins::describe(silk::Describe<SpiderSkins>& d) {
    d.field("_spiderMan", &SpiderSkins::_spiderMan);
    d.field("_spiderPig", &SpiderSkins::_spiderPig);
    d.field("_huggyWuggy", &SpiderSkins::_huggyWuggy);
    d.field("_spiderRenderer", &SpiderSkins::_spiderRenderer);
    d.field("_defaultMaterial", &SpiderSkins::_defaultMaterial);
    d.field("_defaultRedBlackMaterial", &SpiderSkins::_defaultRedBlackMaterial);
    d.field("_defaultYellowBlueMaterial", &SpiderSkins::_defaultYellowBlueMaterial);
    d.field("_armorMK2Material", &SpiderSkins::_armorMK2Material);
    d.field("_negativMaterial", &SpiderSkins::_negativMaterial);
    d.field("_noirMaterial", &SpiderSkins::_noirMaterial);
    d.field("_punkMaterial", &SpiderSkins::_punkMaterial);
    d.field("_scarletMaterial", &SpiderSkins::_scarletMaterial);
    d.field("_shupalsMaterial", &SpiderSkins::_shupalsMaterial);
    d.field("_undiesMaterial", &SpiderSkins::_undiesMaterial);
    d.field("_wrestlerSuitMaterial", &SpiderSkins::_wrestlerSuitMaterial);
    d.field("_noirObjects", &SpiderSkins::_noirObjects);
    d.field("_punkObjects", &SpiderSkins::_punkObjects);
    d.field("_shupalsObjects", &SpiderSkins::_shupalsObjects);
    d.field("_undiesObjects", &SpiderSkins::_undiesObjects);
}

namespace {

// Empty references are skipped, so one missing object does not keep the rest from being switched.
void setAll(const std::vector<silk::Ref<silk::GameObject>>& objects, bool active) {
    for (const auto& ref : objects)
        if (silk::GameObject* g = ref.get()) g->setActive(active);
}

void setActive(const silk::Ref<silk::GameObject>& ref, bool active) {
    if (silk::GameObject* g = ref.get()) g->setActive(active);
}

}  // namespace

// Returns a pointer to the component's own string, not a copy. Null means there is no suit to
// wear: the look is one of the other models or the value is unknown.
const std::string* SpiderSkins::suitFor(SpiderSkinType skinType) const {
    switch (skinType) {
        case SpiderSkinType::Default: return &_defaultMaterial;
        case SpiderSkinType::ArmorMK2: return &_armorMK2Material;
        case SpiderSkinType::Negativ: return &_negativMaterial;
        case SpiderSkinType::Noir: return &_noirMaterial;
        case SpiderSkinType::Punk: return &_punkMaterial;
        case SpiderSkinType::Scarlet: return &_scarletMaterial;
        case SpiderSkinType::Shupals: return &_shupalsMaterial;
        case SpiderSkinType::Undies: return &_undiesMaterial;
        case SpiderSkinType::WrestlerSuit: return &_wrestlerSuitMaterial;
        case SpiderSkinType::DefaultRedBlack: return &_defaultRedBlackMaterial;
        case SpiderSkinType::DefaultYellowBlue: return &_defaultYellowBlueMaterial;
        case SpiderSkinType::SpiderPig:
        case SpiderSkinType::HuggyWuggy: return nullptr;
    }
    // Reached by a number outside the enum, such as 13 cast to the type. With no default case
    // above, a compiler can warn when a new look is not handled.
    return nullptr;
}

// Null means the look has no extra parts. A list added here must also be hidden at the top of
// SetSkin, or its parts would stay on under the next look.
const std::vector<silk::Ref<silk::GameObject>>* SpiderSkins::partsFor(SpiderSkinType skinType) const {
    switch (skinType) {
        case SpiderSkinType::Noir: return &_noirObjects;
        case SpiderSkinType::Punk: return &_punkObjects;
        case SpiderSkinType::Shupals: return &_shupalsObjects;
        case SpiderSkinType::Undies: return &_undiesObjects;
        default: return nullptr;
    }
}

void SpiderSkins::SetSkin(SpiderSkinType skinType) {
    // Hiding comes first, whatever the new look is: going from Noir to Punk clears both lists,
    // then shows only Punk's.
    setAll(_noirObjects, false);
    setAll(_punkObjects, false);
    setAll(_shupalsObjects, false);
    setAll(_undiesObjects, false);

    if (skinType == SpiderSkinType::SpiderPig) {
        switchModel(Model::SpiderPig);
        return;
    }
    if (skinType == SpiderSkinType::HuggyWuggy) {
        switchModel(Model::HuggyWuggy);
        return;
    }
    const std::string* suit = suitFor(skinType);
    // Checked before switchModel, so an unknown value leaves the current model and material in
    // place.
    if (!suit) {
        silk::log::warning(gameObject().path(), ": SpiderSkins.SetSkin: no look with the value ",
                           static_cast<int>(skinType), "; only the suit parts were hidden");
        return;
    }
    switchModel(Model::SpiderMan);
    // The other two models do not touch this, so after Noir and then SpiderPig it still names the
    // Noir material.
    suitMaterial_ = *suit;
    if (silk::GameObject* body = _spiderRenderer.get()) {
        if (auto* model = body->getComponent<silk::RigModel>()) model->setSlotMaterial("suit", *suit);
        else silk::log::error(gameObject().path(), ": SpiderSkins._spiderRenderer has no RigModel to dress");
    }
    if (const auto* parts = partsFor(skinType)) setAll(*parts, true);
}

void SpiderSkins::switchModel(Model model) {
    // At most one of the three comparisons is true, so turning a model on also turns the other two
    // off.
    setActive(_spiderMan, model == Model::SpiderMan);
    setActive(_spiderPig, model == Model::SpiderPig);
    setActive(_huggyWuggy, model == Model::HuggyWuggy);

    // Looked up afresh on each call, so no pointer to the controller is kept between looks.
    HeroModelSwitch* controller = HeroModelSwitch::findFirst(world());
    if (!controller) return;  // a scene without a hero controller only swaps the models
    switch (model) {
        case Model::SpiderMan: controller->EnableSpiderMan(); break;
        case Model::SpiderPig: controller->EnableSpiderPig(); break;
        case Model::HuggyWuggy: controller->EnableHuggyWuggy(); break;
    }
}
