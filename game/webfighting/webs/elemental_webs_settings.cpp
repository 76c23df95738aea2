/*
 * Exposes the effect templates as described fields and finds them for a caller, reading the
 * component straight off the template's prototype.
 */
#include "game/webfighting/webs/elemental_webs_settings.h"

#include "engine/core/log.h"

SILK_COMPONENT(ElementalWebsSettings);

void ElementalWebsSettings::describe(silk::Describe<ElementalWebsSettings>& d) {
    d.field("lightningFx", &ElementalWebsSettings::lightningFx);
    d.field("lightningEnemyDieFx", &ElementalWebsSettings::lightningEnemyDieFx);
    d.field("fireFx", &ElementalWebsSettings::fireFx);
    d.field("fireEnemyDieFx", &ElementalWebsSettings::fireEnemyDieFx);
    d.field("frostFx", &ElementalWebsSettings::frostFx);
    d.field("frostEnemyDieFx", &ElementalWebsSettings::frostEnemyDieFx);
    d.field("blackHoleFx", &ElementalWebsSettings::blackHoleFx);
    d.field("waterFx", &ElementalWebsSettings::waterFx);
}

// There are two ways to get null, each with its own log line: no template is set, or its root
// lacks this component. Callers must cope with null; WebProjectile::applyElement then passes empty
// templates and still kills.
const ElementalWebsSettings* ElementalWebsSettings::of(const silk::TemplateRef& settings, const silk::Component& who) {
    if (!settings) {
        silk::log::error(who.gameObject().path(), ": ", who.type().name,
                         ": no elemental webs settings template; the element kills without its effects");
        return nullptr;
    }
    // This points into the prototype itself, which everyone who asks shares, so it is handed out
    // as const.
    auto* found = settings.prototype->getComponent<ElementalWebsSettings>();
    if (!found)
        silk::log::error(who.gameObject().path(), ": ", who.type().name, ": template \"", settings.path,
                         "\" has no ElementalWebsSettings on its root");
    return found;
}
