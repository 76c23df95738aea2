/*
 * Chooses which of the scene's level-resuming components the lose screen calls.
 */
#include "game/screens/level_retry.h"

#include "engine/core/world.h"

SILK_COMPONENT(LevelRetry);

void LevelRetry::describe(silk::Describe<LevelRetry>& d) { d.op("Retry", &LevelRetry::Retry); }

LevelRetry* LevelRetry::findFirst(const silk::World& world) {
    LevelRetry* best = nullptr;
    // The comparison is strict, so on equal priorities the first one found stays.
    for (LevelRetry* c : world.findObjectsOfType<LevelRetry>())
        if (!best || c->retryPriority() < best->retryPriority()) best = c;
    return best;
}
