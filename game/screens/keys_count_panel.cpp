/*
 * Enabling the panel loads the saved key count, lights that many slots and remembers the resting
 * position. AddKey then lights the next slot, restarts the slide, raises the event and writes the
 * new count to the save. onEnable has to come before the first AddKey, since it supplies both the
 * count and the position that ShowPanel returns to.
 */
#include "game/screens/keys_count_panel.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"

SILK_COMPONENT(KeysCountPanel);

void KeysCountPanel::describe(silk::Describe<KeysCountPanel>& d) {
    d.field("_keys", &KeysCountPanel::_keys);
    d.field("_showPositionX", &KeysCountPanel::_showPositionX);
    d.field("_moveDuration", &KeysCountPanel::_moveDuration);
    d.field("_showingDuration", &KeysCountPanel::_showingDuration);
    d.field("_enabledKeyImage", &KeysCountPanel::_enabledKeyImage);
    d.field("keysCount", &KeysCountPanel::keysCount);
    d.field("_startPosition", &KeysCountPanel::_startPosition);
    d.field("onKeyAdded", &KeysCountPanel::onKeyAdded);
    d.op("AddKey", &KeysCountPanel::AddKey);
}

void KeysCountPanel::light(int slot) {
    if (slot < 0 || slot >= static_cast<int>(_keys.size())) return;
    if (silk::ui::Image* image = _keys[slot].get()) image->setSprite(_enabledKeyImage);
}

void KeysCountPanel::onEnable() {
    keysCount = SaveData::globalKeysForChestsCount;
    if (keysCount < 0) {
        // No play gives fewer than no keys; counted from below zero, collected keys would not show.
        silk::log::warning(gameObject().path(), ": KeysCountPanel: ", keysCount, " keys saved; counting from none");
        keysCount = 0;
    }
    // With 3 slots and 5 saved keys, held is 3 and slots 0 to 2 light; keysCount itself stays 5,
    // so AddKey turns further keys away.
    const int held = std::min(keysCount, static_cast<int>(_keys.size()));
    if (keysCount > held)
        silk::log::warning(gameObject().path(), ": KeysCountPanel: ", keysCount, " keys saved but only ", _keys.size(), " slots");
    for (int i = 0; i < held; ++i) light(i);
    _startPosition = transform().localPosition();
}

void KeysCountPanel::AddKey() {
    // A key beyond the slots is lost; the pickup that brought it still goes.
    if (keysCount >= static_cast<int>(_keys.size())) return;
    // The count before the increment is the index of the next free slot: with 1 key held, slot 1
    // lights and the count becomes 2.
    light(keysCount);
    ++keysCount;
    stopSequence("ShowPanel");
    startSequence(ShowPanel(), "ShowPanel");
    onKeyAdded.invoke();
    SaveData::globalKeysForChestsCount = keysCount;
    SaveSystem::Save();
}

silk::Sequence KeysCountPanel::ShowPanel() {
    silk::tweens::complete(transform());
    silk::tweens::moveLocalX(transform(), _showPositionX, _moveDuration);
    // The wait runs alongside the slide, not after it: with the default 0.5 second slide and 1
    // second wait, the panel rests in view for about half a second.
    co_await silk::Seconds(_showingDuration);
    silk::tweens::complete(transform());
    silk::tweens::moveLocal(transform(), _startPosition, _moveDuration);
}
