/*
 * Rotates the object by its rate times the frame's duration, and on request logs whole turns about
 * Y.
 */
#include "engine/app/spin.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace silk {

SILK_COMPONENT(Spin);

void Spin::onFrame() {
    float dt = Time::deltaTime();
    transform().rotate(degreesPerSecond * dt);
    if (!logTurns) return;
    float before = turned_;
    turned_ += std::fabs(degreesPerSecond.y) * dt;
    // Going from 350 to 365 degrees moves the floor from 0 to 1, so one line is logged.
    if (std::floor(turned_ / 360.0f) > std::floor(before / 360.0f))
        log::info(gameObject().path(), " turned ", static_cast<int>(turned_ / 360.0f), " time(s)");
}

}  // namespace silk
