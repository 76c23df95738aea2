/*
 * Makes the component known to the engine, with no behaviour added.
 */
#include "game/platform/my_analytics_manager.h"

SILK_COMPONENT(MyAnalyticsManager);
