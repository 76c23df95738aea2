#pragma once
// The skins collection, a panel of the lobby: the whole catalogue, six skins to a page, swiped page by
// page. It builds its pages and entries once, when it first opens, and updates every entry after each
// purchase, selection or advertisement. When coins run short for a skin, its coin offer (the tips
// screen) gives 500 coins for a rewarded advertisement; the decline button shows after 2 seconds.
//
// A skin that is selected without being owned is only tried on; leaving the panel (OnClickBack)
// dresses the hero in the selected skin again.
//
// Scene use: the back button → OnClickBack and whatever closes the panel; the offer's advertisement
// button's reward event → ClaimCoinsX1; its decline button puts the offer away.

#include <vector>

#include "engine/core/describe.h"
#include "engine/data/asset.h"
#include "engine/ui/rect_transform.h"

class CoinsMover;
class GlobalConfig;
class PageSwiper;
class SkinInSkinsCollection;
class SkinsCollectionButton;

class SkinsCollection : public silk::Component {
public:
    silk::Ref<PageSwiper> _pageSwiper;
    silk::Ref<silk::ui::RectTransform> _skinsPagesHolder;
    silk::Ref<silk::ui::RectTransform> _skinsPagesTogglesHolder;
    silk::TemplateRef _skinsPagePrefab;
    silk::TemplateRef _skinPrefab;
    silk::TemplateRef _skinsPagesTogglePrefab;
    silk::Ref<SkinsCollectionButton> _skinsCollectionButton;
    std::vector<silk::Ref<SkinInSkinsCollection>> _skins;
    silk::Ref<GlobalConfig> _globalConfig;
    silk::Ref<CoinsMover> _coinsMover;
    silk::Ref<silk::GameObject> _noThanksButton;
    silk::Ref<silk::GameObject> _rewardedButton;
    silk::Ref<silk::GameObject> _tipsScreen;
    std::vector<silk::Ref<silk::GameObject>> _coins;

    static constexpr int kSkinsPerPage = 6;
    static constexpr int kOfferCoins = 500;
    static constexpr float kOfferCloseAfter = 2.0f;
    static constexpr float kNoThanksDelay = 2.0f;
    // Where the offer's coins burst from.
    static constexpr silk::Vector3 kOfferCoinsAt{-16, -233, 0};

    static void describe(silk::Describe<SkinsCollection>& d);

    void onCreate() override;

    void UpdateSkinsViews();
    void ShowTipsScreen();
    void ClaimCoinsX1();
    void ShowNoThank();
    void OnClickBack();

private:
    silk::Sequence claimCoins();
    silk::Sequence noThanksAfter(float seconds);
};
