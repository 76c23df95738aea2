#include "game/lobby/rig_part_group.h"

#include "engine/core/log.h"
#include "engine/render/components/rig_model.h"

SILK_COMPONENT(RigPartGroup);

void RigPartGroup::describe(silk::Describe<RigPartGroup>& d) {
    d.field("model", &RigPartGroup::model);
    d.field("group", &RigPartGroup::group);
}

void RigPartGroup::onEnable() { show(true); }

void RigPartGroup::onDisable() { show(false); }

void RigPartGroup::show(bool visible) {
    silk::RigModel* rig = model.get();
    if (!rig) {
        // Hiding needs no rig: one that is gone (a scene being torn down) shows nothing anyway.
        if (!visible) return;
        silk::log::error(gameObject().path(), ": RigPartGroup.model is not set; the group \"", group,
                         "\" cannot be shown or hidden");
        return;
    }
    rig->setGroupVisible(group, visible);  // names a group the rig lacks in the log itself
}
