/*
 * Looks up level points by index with a bounds check, so stepping past the last one gives null
 * instead of reading outside the list.
 */
#include "game/webfighting/flow/scene_references.h"

#include "game/webfighting/flow/game_point.h"

SILK_COMPONENT(SceneReferences);

void SceneReferences::describe(silk::Describe<SceneReferences>& d) {
    d.field("gamePoints", &SceneReferences::gamePoints);
}

GamePoint* SceneReferences::point(int index) const {
    if (index < 0 || index >= pointCount()) return nullptr;
    return gamePoints[index].get();
}
