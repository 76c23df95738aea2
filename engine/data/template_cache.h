#pragma once
// The run's template prototypes, by path: kept for the whole run and used on the main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace silk::detail {

GameObject* cachedTemplate(const std::string& path);
std::vector<std::string> cachedTemplatePaths();
// Keeps a prototype built elsewhere (a build spread over frames) unless one is cached by then; either
// way the cached one.
GameObject* keepTemplate(const std::string& path, std::unique_ptr<GameObject> root);
// The templates being read right now, outermost first: one met again inside itself contains itself.
std::vector<std::string>& templatesInProgress();

}  // namespace silk::detail
