#pragma once
// Dresses one hero rig: picks one of its three models and, on the default model, the suit material
// and the extra parts that go with some suits.
//
// Suit materials are named by asset path. The default model's body (_spiderRenderer) is a RigModel,
// which wears the chosen one in its "suit" slot; suitMaterial() tells which name was put on last.

#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "game/core/spider_skin_type.h"

class SpiderSkins : public silk::Component {
public:
    enum class Model { SpiderMan, SpiderPig, HuggyWuggy };

    silk::Ref<silk::GameObject> _spiderMan;
    silk::Ref<silk::GameObject> _spiderPig;
    silk::Ref<silk::GameObject> _huggyWuggy;
    // The default model's body, which wears the suit.
    silk::Ref<silk::GameObject> _spiderRenderer;

    std::string _defaultMaterial;
    std::string _defaultRedBlackMaterial;
    std::string _defaultYellowBlueMaterial;
    std::string _armorMK2Material;
    std::string _negativMaterial;
    std::string _noirMaterial;
    std::string _punkMaterial;
    std::string _scarletMaterial;
    std::string _shupalsMaterial;
    std::string _undiesMaterial;
    std::string _wrestlerSuitMaterial;

    std::vector<silk::Ref<silk::GameObject>> _noirObjects;
    std::vector<silk::Ref<silk::GameObject>> _punkObjects;
    std::vector<silk::Ref<silk::GameObject>> _shupalsObjects;
    std::vector<silk::Ref<silk::GameObject>> _undiesObjects;

    static void describe(silk::Describe<SpiderSkins>& d);

    void SetSkin(SpiderSkinType skinType);

    // The suit material last put on the body (empty until a suit look was applied).
    const std::string& suitMaterial() const { return suitMaterial_; }

private:
    void switchModel(Model model);
    const std::string* suitFor(SpiderSkinType skinType) const;
    const std::vector<silk::Ref<silk::GameObject>>* partsFor(SpiderSkinType skinType) const;

    std::string suitMaterial_;
};
