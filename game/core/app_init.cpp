/*
 * Loading in onCreate has the save in memory before onStart opens the lobby.
 */
#include "game/core/app_init.h"

#include "engine/core/world.h"
#include "game/core/save/save_system.h"

SILK_COMPONENT(AppInit);

void AppInit::onCreate() { SaveSystem::Load(); }

void AppInit::onStart() { world().loadScene("Lobby"); }
