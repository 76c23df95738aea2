/*
 * Forwards game code to the current world's clock. With no current world, reads come from a
 * default clock and the setters do nothing.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace silk {

namespace {
const Clock& clock() {
    static const Clock none;
    World* w = World::current();
    return w ? w->clock() : none;
}
}  // namespace

// Inside a fixed step this returns the step length, so the same movement code works in both kinds
// of update.
float Time::deltaTime() { return clock().inFixedStep ? clock().fixedDeltaTime : clock().deltaTime; }
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
float Time::timeScale() { return clock().timeScale; }
double Time::time() { return clock().inFixedStep ? clock().fixedTime : clock().time; }
double Time::unscaledTime() { return clock().unscaledTime; }
double Time::fixedTime() { return clock().fixedTime; }
uint64_t Time::frameCount() { return clock().frameCount; }

void Time::setTimeScale(float scale) {
    if (World* w = World::current()) w->clock().timeScale = scale < 0 ? 0 : scale;
}

void Time::setFixedDeltaTime(float step) {
    // A zero or negative step is ignored and the old one stays.
    if (World* w = World::current(); w && step > 0) w->clock().fixedDeltaTime = step;
}

}  // namespace silk
