/*
 * Registers Splash with the engine; its behaviour is written inline in the header.
 */
#include "game/platform/splash.h"

SILK_COMPONENT(Splash);
