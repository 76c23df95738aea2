/*
 * On start it looks up the key panel once and keeps the reference; the first marked collider to
 * enter the trigger then adds one key there and destroys this pickup's object.
 */
#include "game/screens/key_for_chest.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/components/collider.h"
#include "game/screens/collider_for_key.h"
#include "game/screens/keys_count_panel.h"

SILK_COMPONENT(KeyForChest);

void KeyForChest::describe(silk::Describe<KeyForChest>& d) {
    d.field("_keysCountPanel", &KeyForChest::_keysCountPanel);
}

void KeyForChest::onStart() {
    _keysCountPanel = world().findObjectOfType<KeysCountPanel>();
    if (!_keysCountPanel) silk::log::error(gameObject().path(), ": KeyForChest finds no KeysCountPanel; the key counts nowhere");
}

void KeyForChest::onTriggerEnter(silk::Collider& other) {
    if (collected_ || !other.gameObject().getComponent<ColliderForKey>()) return;
    // Set before AddKey and destroy, so a second entry in the same step stops at the check above.
    collected_ = true;
    if (KeysCountPanel* panel = _keysCountPanel.get()) panel->AddKey();
    world().destroy(&gameObject());
}
