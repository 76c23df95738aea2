#pragma once
// The screen that offers, before a level's play, the next elemental web not yet unlocked by an
// advertisement, with its picture. The "no thanks" button shows after 2 seconds. Watching the
// advertisement scrolls the selector to that web, unlocks and selects it. Whenever the screen closes,
// the level takes taps.
//
// Scene use: the advertisement button's click → GetSkillAnalysis and RewardedButton.ShowRewardedAd,
// its reward event → OpenForRv and the close of the screen; the no-thanks button → the close.

#include <vector>

#include "engine/core/describe.h"
#include "engine/ui/sprite.h"
#include "game/webfighting/webs/web_element.h"

namespace silk::ui {
class Image;
}

class ConfigWebFighting;
class ElementalWebList;
class GlobalConfig;

class NewSkill : public silk::Component {
public:
    silk::Ref<silk::GameObject> _noThanksButton;
    silk::Ref<silk::ui::Image> _bgImage;
    silk::Ref<ConfigWebFighting> config;
    WebElement _webElement;
    silk::Ref<ElementalWebList> _elementalWebList;
    // Index = numberInSaveData.
    std::vector<silk::SpriteAsset> _sprites;
    silk::Ref<GlobalConfig> globalConfig;

    static constexpr float kNoThanksDelay = 2.0f;

    static void describe(silk::Describe<NewSkill>& d);

    void onStart() override;
    void onDisable() override;

    void OpenForRv();
    void GetSkillAnalysis();

private:
    silk::Sequence showNoThanks();
};
