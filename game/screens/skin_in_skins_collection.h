#pragma once
// One skin of the skins collection: its picture, name and stars, and one of six states: selected,
// owned, locked until its level progress is full, unlockable by advertisements (with a counter),
// buyable for coins (with the price), or found only in chests. Selecting an owned skin makes it the
// player's; selecting a locked one only dresses the hero in it for a look. Buying it, or the last
// advertisement it needs, owns and selects it at once. Every change is saved at once.
//
// Scene use: the card's button → SelectSkin; the coin button → OpenForMoney; the advertisement
// button's reward event → OpenForRv (and GetSkinUmeng where the scene wants the event).

#include "engine/core/describe.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/skin.h"

class BuySkinButton;
class GlobalConfig;
class RewardedButton;
class SkinsCollection;
class SkinsCollectionButton;

class SkinInSkinsCollection : public silk::Component {
public:
    silk::Ref<silk::ui::Image> _skinImage;
    silk::Ref<silk::ui::Button> _skinSelectButton;
    silk::Ref<silk::GameObject> _fgClosed;
    silk::Ref<silk::GameObject> _borderSelected;
    silk::Ref<silk::GameObject> _playToUnlock;
    silk::Ref<BuySkinButton> _buttonCoins;
    silk::Ref<silk::ui::Text> _costText;
    silk::Ref<RewardedButton> _buttonRewarded;
    silk::Ref<silk::ui::Text> _rvProgress;
    int numberInSaveData = 0;
    int numberInSkinsConfig = 0;
    silk::Ref<GlobalConfig> globalConfig;
    silk::Ref<SkinsCollection> skinsCollection;
    silk::Ref<SkinsCollectionButton> skinsCollectionButton;
    silk::Ref<silk::ui::Text> _skinName;
    silk::Ref<silk::GameObject> _skinStar;
    Skin _skin;

    // Where the picture stands: in the middle for an owned skin, raised over the unlock button otherwise.
    static constexpr silk::Vector3 kOwnedPicture{0, 0, 0};
    static constexpr silk::Vector3 kLockedPicture{0, 63, 0};
    static constexpr const char* kChestOnly = "宝箱里寻找";
    static constexpr const char* kPriceCoin = "<size=120%><sprite=0>";

    static void describe(silk::Describe<SkinInSkinsCollection>& d);

    void UpdateView();
    void SelectSkin();
    void OpenForMoney();
    void OpenForRv();
    void GetSkinUmeng();

private:
    // What the parts show; Unchanged leaves a part as it was.
    enum class Part { Off, On, Unchanged };
    struct Look {
        Part select, fgClosed, border, playToUnlock, coins, rewarded;
    };
    void apply(const Look& look);
    void showOwned();
    void showSelected();
    void showLevel();
    void showRewarded();
    void showCoins();
    void showChest();

    float* progressSlot();
    // Owns the skin and selects it (the log line of a skin got goes with it).
    void becomeOwned();
};
