/*
 * Checks for a press each frame and fires startEvent if GlobalConfig has isGameStart set.
 */
#include "game/screens/start_screen.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/global_config.h"

SILK_COMPONENT(StartScreen);

void StartScreen::describe(silk::Describe<StartScreen>& d) {
    d.field("startEvent", &StartScreen::startEvent);
    d.field("_global", &StartScreen::_global);
}

void StartScreen::onEnable() {
    _global = world().findObjectOfType<GlobalConfig>();
    if (!_global) silk::log::error(gameObject().path(), ": StartScreen finds no GlobalConfig; it will never start the level");
}

void StartScreen::onFrame() {
    GlobalConfig* global = _global.get();
    // Nothing here remembers that the event has fired, so a listener must hide the screen or clear
    // isGameStart to prevent repeats.
    if (global && global->isGameStart && silk::input::pointerPressed()) startEvent.invoke();
}
