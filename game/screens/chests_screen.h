#pragma once
// The chests screen: nine closed chests and a row of keys, one key per chest. Chests give more coins
// the later they are opened, and the ninth opened gives a skin; the best skin still to be had is shown
// at the top. When the keys run out with chests left, the screen offers two more keys for a rewarded
// advertisement and, 2 seconds later, a no-thanks button to the win screen. After the ninth chest,
// with no key left, it gives way to the win screen by itself.
//
// After a win it opens before the coin reward screen when three keys wait (the level's win sequence
// shows it). Opened from the lobby it has a close button instead, and never goes to the win screen.
// Every enable starts afresh: all chests closed, none counted, the best reward drawn anew.
//
// Each chest of _chests that names this screen in its _chestsScreen asks it for a key through its
// events; the screen subscribes on creation, for as long as it lives (the chests' delayed calls can
// outlast a hidden screen), and keeps the keys, the count of opened chests and the close button.
//
// Scene use: the rewarded button of _get3Button → ResetKeys, GetKeysUmeng (and whatever hides it);
// the no-thanks button → ShowWinScreen; the lobby's way in activates the screen, then SetComeFrom(true)
// (enabling hides the close button); the close button hides the screen.

#include <optional>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/core/skin.h"

class CoinsMover;
class GlobalConfig;
class RewardedChest;

class ChestsScreen : public silk::Component {
public:
    silk::Ref<silk::GameObject> _sunshines;
    silk::Ref<silk::GameObject> _bestRewardText;
    silk::Ref<silk::ui::Image> _skinImage;
    silk::Ref<silk::GameObject> _skinBg;
    std::vector<silk::Ref<RewardedChest>> _chests;
    silk::Ref<silk::GameObject> _keysContainer;
    std::vector<silk::Ref<silk::ui::Image>> _keys;
    silk::SpriteAsset _keySprite;
    silk::SpriteAsset _usedKeySprite;
    silk::Ref<CoinsMover> _coinsMover;
    silk::Ref<silk::GameObject> _get3Button;
    silk::Ref<silk::GameObject> _noThanksButton;
    silk::Ref<silk::GameObject> _winScreen;
    silk::Ref<GlobalConfig> globalConfig;
    int keysCount = 0;
    int _chestsOpened = 0;
    int _chestNumberForSKin = 9;
    // Run time only.
    std::optional<Skin> _skinForChest;
    silk::Ref<silk::ui::Text> _skinName;
    silk::Ref<silk::GameObject> _skinStar;
    silk::Ref<silk::GameObject> _closeBtn;
    bool _fromLobby = false;

    static constexpr int kChests = 9;
    // Keys given for one advertisement.
    static constexpr int kKeysForAdvertisement = 2;
    // The star level of the best reward shown at the top, and the odds of a five-star skin in the ninth
    // chest: one whole number of [1, 15) in fourteen.
    static constexpr int kBestRewardLevel = 5;
    static constexpr int kFiveStarDrawEnd = 15;
    static constexpr float kNoThanksDelay = 2.0f;
    static constexpr float kWinScreenAfterLastChest = 1.5f;

    static void describe(silk::Describe<ChestsScreen>& d);

    void onCreate() override;
    void onEnable() override;

    void UpdateKeysView();
    void ResetKeys();
    void DisableNoThanksButton();
    void MoveCoins(int count, silk::Transform* start);
    void ShowWinScreen(float delay);
    void SetupChest(RewardedChest& chest);
    void ShowSkinStar(int count);
    void SetComeFrom(bool isLobby);
    void SetCloseBtnEnabled(bool isEnabled);
    void GetKeysUmeng();

private:
    void SetupSkin();
    std::optional<Skin> GetSkin(int level);
    std::optional<Skin> GetSkinForChestGiven();
    std::vector<Skin> GetLevelArr(int level, bool isLimit) const;
    silk::Sequence ShowButtons();
    silk::Sequence ShowingWinScreen(float delay);

    void showKeys();
    int coinsBetween(int min, int max);

    void listenToChests();
    // A tap on a chest: a key for it, its reward decided, the close button held until it is open.
    void spendKeyOn(RewardedChest& chest);
    // The chest's lid is due: it opens on its reward and the key is gone, unless the keys ran out.
    void claimFor(RewardedChest& chest);

    std::vector<silk::Connection> chestListeners_;
    // Keys promised to chests tapped whose lids are not yet open: a key is spent 0.2 s after its tap,
    // and a second chest tapped meanwhile must not count on the same key.
    int keysPromised_ = 0;
};
