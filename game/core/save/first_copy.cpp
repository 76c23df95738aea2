/*
 * Decides by the caller's flag whether a component stays: the first call sets it and returns true,
 * later ones retire their object and return false.
 */
#include "game/core/save/first_copy.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

bool keepFirstCopy(silk::Component& self, bool& taken) {
    if (taken) {
        silk::log::info(self.type().name, ": another copy is live; ", self.gameObject().path(), " removes itself");
        self.gameObject().setActive(false);
        self.world().destroy(&self.gameObject());
        return false;
    }
    taken = true;
    self.world().dontDestroyOnLoad(&self.gameObject());
    return true;
}
