#pragma once
// The lobby's button into the skins collection. It is there from the level GlobalConfig names
// (`skinsCollectionOpenLevel`) on, and its indicator says that something waits to be claimed: a skin
// the player can afford now, or one that advertisements unlock.
//
// Scene use: the button's click opens the collection panel.

#include "engine/core/describe.h"

class GlobalConfig;

class SkinsCollectionButton : public silk::Component {
public:
    silk::Ref<silk::GameObject> _indicator;
    silk::Ref<GlobalConfig> _globalConfig;

    static void describe(silk::Describe<SkinsCollectionButton>& d);

    void onCreate() override;
    void onStart() override;

    void ActivateIndicator(bool on);
};
