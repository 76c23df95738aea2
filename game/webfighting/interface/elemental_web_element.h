#pragma once
// One entry of the elemental-web selector: the element's picture, a cover while it is closed (with
// the level it opens at), a frame while it is selected, and an advertisement button that opens it for
// one level ("试一试") or for good ("获得").
//
// The entry knows nothing of the selector but its reference (_elementalWebList): the selector, which
// subscribes to the entries that name it, answers its events with the hero's shot count and takes a
// selection for the hero.
//
// Scene use: the entry's own button → SetSelected(true); the advertisement button's click →
// GetSkillUmeng and RewardedButton.ShowRewardedAd, its reward event → OpenForRv.

#include "engine/core/color.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/core/element_entry.h"
#include "game/webfighting/webs/web_element.h"

namespace silk::ui {
class Button;
class Image;
class Text;
}  // namespace silk::ui

class ElementalWebList;
class GlobalConfig;

class ElementalWebElement : public ElementEntry {
public:
    WebElementType webElementType = WebElementType::Default;
    silk::Ref<ElementalWebList> _elementalWebList;
    silk::Ref<silk::ui::Image> _bgImage;
    silk::Ref<silk::GameObject> _fgClosed;
    silk::Ref<silk::ui::Text> _levelOpenText;
    silk::Ref<silk::GameObject> _selectedBorder;
    silk::Ref<silk::ui::Button> _rewardedButton;
    silk::Ref<silk::ui::Text> _rvText;
    silk::Color _selectedColor{1, 1, 1, 1};
    silk::Color _notSelectedColor{0.92f, 0.96f, 1, 1};
    silk::Vector3 _startScale{1, 1, 1};
    float _selectedScaleMultiplier = 1.2f;
    WebElement _webElement;

    // Code-only events, for the selector. Asked before a choice counts: the hero's shot count (left
    // at 0 without a hero).
    silk::Event<int&> onShotCountWanted;
    // The entry is the selected one now: its web becomes the hero's, the other entries unselect.
    silk::Event<const WebElement&> onSelected;

    static constexpr const char* kLevelPrefix = "等级";
    static constexpr const char* kTryText = "试一试";
    static constexpr const char* kGetText = "获得";

    static void describe(silk::Describe<ElementalWebElement>& d);

    void onCreate() override;

    // Shows `webElement`, open or closed by the open rule (`global`, the selector's, may be null).
    void UpdateView(const WebElement& webElement, const GlobalConfig* global);
    void SetOpened() override;
    // Ignored, but for its log line, while a web is half shot.
    void SetSelected(bool selected);
    // The selection the level starts with.
    void SetAsStart();
    // After a watched advertisement: unlocked (for good with rvGet, for this level with rvTry) and
    // selected.
    void OpenForRv();
    void GetSkillUmeng();

private:
    void showSelected(bool selected);
    void showRewardedButton(const char* text);
};
