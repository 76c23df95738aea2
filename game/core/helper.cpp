#include "game/core/helper.h"

#include "engine/core/world.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/rig_model.h"

SILK_COMPONENT(Helper);

void Helper::describe(silk::Describe<Helper>& d) { d.op("RemoveShadows", &Helper::RemoveShadows); }

void Helper::RemoveShadows() {
    // Hidden objects too, so nothing casts a shadow when it is shown later. A rig hands its setting to
    // the renderers of its parts when it builds them, so a rig not built yet keeps them off as well.
    for (silk::RigModel* rig : world().findObjectsOfType<silk::RigModel>(true)) rig->castShadows = false;
    for (silk::MeshRenderer* renderer : world().findObjectsOfType<silk::MeshRenderer>(true)) renderer->castShadows = false;
}
