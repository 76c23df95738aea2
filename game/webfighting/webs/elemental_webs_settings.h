#pragma once
// The effect templates of the elemental deaths, shared by every web: the root component of a settings
// template (templates/elemental_webs_settings.json) that is read in place and never copied into a
// scene. A web end holds the template and hands these on to the enemy it kills; lightning, fire and
// frost take an explosion and a dissolve effect, black hole and water one effect each.

#include "engine/core/describe.h"
#include "engine/data/asset.h"

class ElementalWebsSettings : public silk::Component {
public:
    silk::TemplateRef lightningFx;
    silk::TemplateRef lightningEnemyDieFx;
    silk::TemplateRef fireFx;
    silk::TemplateRef fireEnemyDieFx;
    silk::TemplateRef frostFx;
    silk::TemplateRef frostEnemyDieFx;
    silk::TemplateRef blackHoleFx;
    silk::TemplateRef waterFx;

    static void describe(silk::Describe<ElementalWebsSettings>& d);

    // The settings a template field points at: its root's component, or null (logged with the path and
    // type of `who`, the component asking; the path is only made for the error, since a web asks on
    // every hit).
    static const ElementalWebsSettings* of(const silk::TemplateRef& settings, const silk::Component& who);
};
