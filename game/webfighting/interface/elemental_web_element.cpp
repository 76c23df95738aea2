/*
 * Shows one element of the web selector and turns taps and watched advertisements into a
 * selection. UpdateView stores the element's record, and the later steps read that copy, so it has
 * to run before the entry is opened or selected. A selection first asks for the hero's shot count
 * through one event, then announces the stored record through another; whoever listens passes it
 * to the hero and unselects the rest. Opening by advertisement sets the unlock flag, refreshes the
 * view and then selects.
 */
#include "game/webfighting/interface/elemental_web_element.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"
#include "game/platform/analytics_catalogue.h"
#include "game/platform/vemro_analysis.h"

SILK_COMPONENT(ElementalWebElement);
// ElementalWebList is only forward-declared here although a field refers to it; the matching
// SILK_COMPONENT_REFERRED stands in the selector's own source.
SILK_COMPONENT_ELSEWHERE(ElementalWebList);

void ElementalWebElement::describe(silk::Describe<ElementalWebElement>& d) {
    d.base<ElementEntry>();
    d.field("webElementType", &ElementalWebElement::webElementType);
    d.field("_elementalWebList", &ElementalWebElement::_elementalWebList);
    d.field("_bgImage", &ElementalWebElement::_bgImage);
    d.field("_fgClosed", &ElementalWebElement::_fgClosed);
    d.field("_levelOpenText", &ElementalWebElement::_levelOpenText);
    d.field("_selectedBorder", &ElementalWebElement::_selectedBorder);
    d.field("_rewardedButton", &ElementalWebElement::_rewardedButton);
    d.field("_rvText", &ElementalWebElement::_rvText);
    d.field("_selectedColor", &ElementalWebElement::_selectedColor);
    d.field("_notSelectedColor", &ElementalWebElement::_notSelectedColor);
    d.field("_startScale", &ElementalWebElement::_startScale);
    d.field("_selectedScaleMultiplier", &ElementalWebElement::_selectedScaleMultiplier);
    d.field("_webElement", &ElementalWebElement::_webElement);
    d.op("SetSelected", &ElementalWebElement::SetSelected);
    d.op("SetAsStart", &ElementalWebElement::SetAsStart);
    d.op("OpenForRv", &ElementalWebElement::OpenForRv);
    d.op("GetSkillUmeng", &ElementalWebElement::GetSkillUmeng);
}

// Both looks are computed from this stored scale, not from the current one, so selecting twice
// still gives 1.2 times the start size, not 1.44.
void ElementalWebElement::onCreate() { _startScale = transform().localScale(); }

void ElementalWebElement::showRewardedButton(const char* text) {
    if (silk::ui::Button* button = _rewardedButton.get()) button->gameObject().setActive(true);
    if (silk::ui::Text* label = _rvText.get()) label->setText(text);
}

void ElementalWebElement::UpdateView(const WebElement& webElement, const GlobalConfig* global) {
    // Stored first because SetOpened takes no argument and reads the copy.
    _webElement = webElement;
    if (silk::ui::Text* label = _levelOpenText.get())
        label->setText(std::string(kLevelPrefix) + std::to_string(webElement.activateLevel));
    if (webElement.IsOpen(global)) {
        SetOpened();
        return;
    }
    if (silk::GameObject* cover = _fgClosed.get()) cover->setActive(true);
    const bool unlocked = webElement.rvOpened();
    // Getting it for good wins over a trial when an element offers both.
    if (webElement.rvGet && !unlocked) showRewardedButton(kGetText);
    else if (webElement.rvTry && !unlocked) showRewardedButton(kTryText);
}

void ElementalWebElement::SetOpened() {
    if (silk::GameObject* cover = _fgClosed.get()) cover->setActive(false);
    // An element can be open and still carry an offer: the button stays while activateForRv is set
    // and the unlock has not happened.
    if (!_webElement.activateForRv || _webElement.rvOpened()) {
        if (silk::ui::Button* button = _rewardedButton.get()) button->gameObject().setActive(false);
        return;
    }
    showRewardedButton(_webElement.rvTry ? kTryText : kGetText);
}

void ElementalWebElement::SetSelected(bool selected) {
    int shots = 0;
    // The listener writes into shots; with none attached it stays 0 and the choice goes through.
    // Counts 0 and 2 pass, 1 is refused, and this holds for unselecting too.
    onShotCountWanted.invoke(shots);
    silk::log::info("element select, shot count = ", shots);
    // The element of a web whose first end is out stays until that web is done.
    if (shots != 0 && shots != 2) return;
    showSelected(selected);
}

// Skips the shot count check that SetSelected makes.
void ElementalWebElement::SetAsStart() { showSelected(true); }

void ElementalWebElement::showSelected(bool selected) {
    if (silk::GameObject* border = _selectedBorder.get()) border->setActive(selected);
    silk::ui::Image* bg = _bgImage.get();
    if (!selected) {
        if (bg) bg->setColor(_notSelectedColor);
        transform().setLocalScale(_startScale);
        return;
    }
    // Raised only on selecting; the unselect branch has already returned, so a listener that
    // unselects other entries from inside this call does not set off another round.
    onSelected.invoke(_webElement);
    if (bg) bg->setColor(_selectedColor);
    transform().setLocalScale(_startScale * _selectedScaleMultiplier);
}

void ElementalWebElement::OpenForRv() {
    const int slot = _webElement.numberInSaveData;
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get())
        analysis->LogEvent(AnalyticsCatalogue::unlock_skill, AnalyticsCatalogue::skillId(slot));
    auto& flags = SaveData::globalElementsForRvOpened;
    // The slot indexes the saved flags directly, hence the range check. An unknown slot is only
    // logged: nothing is flagged, yet the entry still opens below.
    if (slot >= 0 && slot < static_cast<int>(flags.size())) flags[static_cast<size_t>(slot)] = true;
    else silk::log::error(gameObject().path(), ": ElementalWebElement has no unlock flag for slot ", slot);
    // A trial is saved with the rest at the next scene change; a web got for good is saved now.
    if (_webElement.rvGet) SaveSystem::Save();
    // Comes after the flag is set, because SetOpened asks rvOpened() whether to keep the button.
    SetOpened();
    // Still subject to the shot count: with one end of a web out, the element opens but is not
    // selected.
    SetSelected(true);
}

void ElementalWebElement::GetSkillUmeng() {
    if (VemroAnalysis* analysis = VemroAnalysis::Instance.get()) analysis->LogEvent(AnalyticsCatalogue::get_skill);
}
