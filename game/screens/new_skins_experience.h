#pragma once
// The offer before a level: the skins still to be unlocked by advertisements, two to a page, swiped
// like the collection. Taking one (behind a rewarded advertisement) makes it the level's trial skin,
// worn for this level, which the skin progress screen after a win offers to complete. The decline
// button shows after 2 seconds. With nothing to offer the screen closes at once.
//
// Closing (each time the screen's object is deactivated) hands over to the next pre-level screen, or,
// without one, gives the player the level (GlobalConfig.isGameStart).
//
// Scene use: the decline button hides the screen's object; each offered skin's advertisement button
// closes it through NewSkin.OnClisk.

#include <vector>

#include "engine/core/describe.h"
#include "engine/data/asset.h"
#include "engine/ui/rect_transform.h"

class GlobalConfig;
class NewSkin;
class PageSwiper;

class NewSkinsExperience : public silk::Component {
public:
    silk::Ref<PageSwiper> _pageSwiper;
    silk::Ref<silk::ui::RectTransform> _skinsPagesHolder;
    silk::Ref<silk::ui::RectTransform> _skinsPagesTogglesHolder;
    silk::TemplateRef _skinsPagePrefab;
    silk::TemplateRef _skinPrefab;
    silk::TemplateRef _skinsPagesTogglePrefab;
    silk::Ref<silk::GameObject> _noThanksButton;
    silk::Ref<silk::GameObject> _skillScreen;
    std::vector<silk::Ref<NewSkin>> _skins;
    silk::Ref<GlobalConfig> _globalConfig;

    static constexpr int kSkinsPerPage = 2;
    static constexpr float kNoThanksDelay = 2.0f;

    static void describe(silk::Describe<NewSkinsExperience>& d);

    void onCreate() override;
    void onStart() override;
    void onDisable() override;

    void UpdateSkinsViews();

private:
    silk::Sequence showNoThanks();
    void close();
};
