#pragma once
// Script commands that need the picture:
//   screenshot FILE   the next frame, written as a PNG (fails with the null renderer of --headless)
//   tap-world PATH    a tap where the object's position falls on the main camera's screen

#include <string>

#include "engine/app/script_runner.h"

namespace silk {

void addRenderCommands(ScriptRunner& runner);

// Where the object at `path` (its position) falls on the main camera's screen, in pixels; false with
// the reason when there is no such object or camera, or the point is behind the camera or off screen.
bool projectObject(World& world, const std::string& path, Vector2& pixels, std::string& error);

}  // namespace silk
