#pragma once
// What boot leaves behind for the rest of a run, for a run that starts straight in a later scene
// (--scene): the game state read from the save file, and the objects that live for the whole run
// (advertisements, analytics, the remote switch, the testers' cheat panel, the save manager), made
// from the same templates the boot scenes place. A level started this way from a prepared save plays
// as it would after boot.

#include <string>

#include "engine/core/world.h"

// Call before `firstScene` loads; false, with the reason logged, when a template cannot be loaded.
bool prepareBootState(silk::World& world, const std::string& firstScene);
