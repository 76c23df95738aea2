#pragma once
// The level's key panel: one slot per key that can be held (three), lit for each key collected. It
// slides in for a moment each time a key is picked up, and the count is saved at once, so keys carry
// over from level to level until the chests screen spends them.

#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/ui/sprite.h"

namespace silk::ui {
class Image;
}

class KeysCountPanel : public silk::Component {
public:
    std::vector<silk::Ref<silk::ui::Image>> _keys;
    float _showPositionX = 0;
    float _moveDuration = 0.5f;
    float _showingDuration = 1.0f;
    silk::SpriteAsset _enabledKeyImage;
    int keysCount = 0;
    silk::Vector3 _startPosition{};
    // A key was collected into a free slot (for its sound).
    silk::Event<> onKeyAdded;

    static void describe(silk::Describe<KeysCountPanel>& d);

    void onEnable() override;

    void AddKey();

private:
    void light(int slot);
    silk::Sequence ShowPanel();
};
