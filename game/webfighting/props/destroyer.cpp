/*
 * Schedules its object's destruction from onStart, reading _timer at that moment.
 */
#include "game/webfighting/props/destroyer.h"

#include "engine/core/world.h"

SILK_COMPONENT(Destroyer);

void Destroyer::describe(silk::Describe<Destroyer>& d) { d.field("_timer", &Destroyer::_timer); }

void Destroyer::onStart() { world().destroy(&gameObject(), _timer); }
