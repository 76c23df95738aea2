/*
 * Hides the start panel when the climb begins, then fires onStart to whatever the scene has bound.
 */
#include "game/climbing/climb_start_panel.h"

#include "engine/core/game_object.h"

SILK_COMPONENT(ClimbStartPanel);

void ClimbStartPanel::describe(silk::Describe<ClimbStartPanel>& d) {
    d.field("onStart", &ClimbStartPanel::onStart);
    d.op("Begin", &ClimbStartPanel::Begin);
}

void ClimbStartPanel::Begin() {
    gameObject().setActive(false);
    onStart.invoke();
}
