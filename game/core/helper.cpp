#include "game/core/helper.h"

#include "engine/core/log.h"

SILK_COMPONENT(Helper);

void Helper::describe(silk::Describe<Helper>& d) { d.op("RemoveShadows", &Helper::RemoveShadows); }

void Helper::RemoveShadows() {
    // Mesh renderers are not scene components yet; until they are there is nothing to switch off.
    silk::log::warning(gameObject().path(), ": Helper.RemoveShadows: no mesh renderer components exist yet");
}
