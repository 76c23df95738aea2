#pragma once
// One skin of the offer before a level. Taking it (after its advertisement) makes it the level's
// trial skin with that advertisement counted, dresses the hero in it for this level only and closes
// the offer. Each advertisement counted towards owning it (OpenForRv) is saved; the last one it needs
// owns it without selecting it.
//
// Scene use: the advertisement button's reward event → OpenForRv, GetSkinUmeng, OnClisk (last, as
// it closes the offer).

#include "engine/core/describe.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/skin.h"

class GlobalConfig;

class NewSkin : public silk::Component {
public:
    silk::Ref<silk::ui::Image> _skinImage;
    int numberInSaveData = 0;
    int numberInSkinsConfig = 0;
    silk::Ref<GlobalConfig> globalConfig;
    silk::Ref<silk::ui::Text> _skinName;
    silk::Ref<silk::GameObject> _skinStar;
    Skin _skin;

    static void describe(silk::Describe<NewSkin>& d);

    void OnClisk();
    void OpenForRv();
    void GetSkinUmeng();
    void SelectSkin();
    void UpdateView();
};
