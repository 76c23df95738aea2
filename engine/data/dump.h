#pragma once
// The loaded scenes as JSON, every registered field included, so a scenario can check any state:
// {"scenes": [{"name", "active", "objects": [{"path", "active", "components": [{"type", "enabled", "fields"}]}]}]}

#include "engine/core/load_context.h"
#include "engine/core/world.h"

namespace silk {

Json dumpWorld(const World& world);
Json dumpObject(const GameObject& object);

}  // namespace silk
