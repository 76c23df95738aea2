#pragma once
// On the win screen: where every level's win looks for the key panel and the chests screen, so a win
// with three keys waiting opens the chests before the coin reward.

#include "engine/core/describe.h"

class KeysCountPanel;

class ChestsScreenReferences : public silk::Component {
public:
    silk::Ref<silk::GameObject> chestsScreen;
    silk::Ref<KeysCountPanel> keysCountPanel;

    static void describe(silk::Describe<ChestsScreenReferences>& d);
};
