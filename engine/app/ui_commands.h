#pragma once
// Script commands on the UI:
//   tap-ui PATH         a tap at the centre of the UI element at that object path (an error when there
//                       is no such object, it is inactive, or it is not laid out on a canvas); the
//                       next line runs once the click has been delivered
//   text PATH STRING    taps the input field at PATH, replaces its text with STRING as if typed
//                       (content type and limit apply), and presses Enter, which ends the edit

#include "engine/app/script_runner.h"

namespace silk {

void addUiScriptCommands(ScriptRunner& runner);

// Where the UI element at `path` has its centre on the screen, in pixels; false with the reason.
bool findUiElement(World& world, const std::string& path, Vector2& pixels, std::string& error);

}  // namespace silk
