#include "game/core/hero_model_switch.h"

#include "engine/core/world.h"

SILK_COMPONENT(HeroModelSwitch);

namespace {

// Active as the scene file has it. While a scene is still being created, objects whose turn has not
// come yet do not count as active in the hierarchy, so the search looks at the flags themselves.
bool activeUpToRoot(const silk::GameObject& object) {
    for (const silk::Transform* t = &object.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

}  // namespace

void HeroModelSwitch::describe(silk::Describe<HeroModelSwitch>& d) {
    d.op("EnableSpiderMan", &HeroModelSwitch::EnableSpiderMan);
    d.op("EnableSpiderPig", &HeroModelSwitch::EnableSpiderPig);
    d.op("EnableHuggyWuggy", &HeroModelSwitch::EnableHuggyWuggy);
}

HeroModelSwitch* HeroModelSwitch::findFirst(const silk::World& world) {
    HeroModelSwitch* best = nullptr;
    for (HeroModelSwitch* c : world.findObjectsOfType<HeroModelSwitch>(true)) {
        if (!activeUpToRoot(c->gameObject())) continue;
        if (!best || c->modelSwitchRank() < best->modelSwitchRank()) best = c;
    }
    return best;
}
