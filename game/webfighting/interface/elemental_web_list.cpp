/*
 * Connects the entries of the web selector with the hero and slides their strip between the
 * arrows. onCreate finds the configuration and the hero and subscribes to the entries; onStart
 * then either hides the selector or fills the entries and selects the first, so the subscriptions
 * already exist when that selection is announced. Each later choice comes back through
 * SelectElement, which hands the element to the hero and unselects the others. The arrows and
 * SetSelected share _steps, the strip's position counted in moves.
 */
#include "game/webfighting/interface/elemental_web_list.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/global_config.h"
#include "game/core/save/save_data.h"
#include "game/webfighting/hero/character_shooting_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/interface/elemental_web_element.h"

SILK_COMPONENT(ElementalWebList);
// ElementalWebElement names its selector without including this class.
SILK_COMPONENT_REFERRED(ElementalWebList);

void ElementalWebList::describe(silk::Describe<ElementalWebList>& d) {
    d.field("elementalWebElements", &ElementalWebList::elementalWebElements);
    d.field("currentElement", &ElementalWebList::currentElement);
    d.field("_moveOffset", &ElementalWebList::_moveOffset);
    d.field("_elements", &ElementalWebList::_elements);
    d.field("_leftArrow", &ElementalWebList::_leftArrow);
    d.field("_rightArrow", &ElementalWebList::_rightArrow);
    d.field("config", &ElementalWebList::config);
    d.field("globalConfig", &ElementalWebList::globalConfig);
    d.field("characterShooting", &ElementalWebList::characterShooting);
    d.field("_steps", &ElementalWebList::_steps);
    d.op("MoveRight", &ElementalWebList::MoveRight);
    d.op("MoveLeft", &ElementalWebList::MoveLeft);
    d.op("SetSelected", &ElementalWebList::SetSelected);
}

void ElementalWebList::onCreate() {
    const std::string who = gameObject().path() + ": ElementalWebList";
    // These searches replace whatever the three described fields held before.
    config = world().findObjectOfType<ConfigWebFighting>();
    globalConfig = world().findObjectOfType<GlobalConfig>();
    characterShooting = world().findObjectOfType<CharacterShootingWebFighting>();
    if (!config) silk::log::error(who, " finds no ConfigWebFighting; it stays hidden");
    if (!characterShooting) silk::log::error(who, " finds no CharacterShootingWebFighting; choices reach no one");
    listenToEntries();
}

void ElementalWebList::listenToEntries() {
    for (auto it = elementalWebElements.begin(); it != elementalWebElements.end(); ++it) {
        // The search covers only the slots before this one: in A, B, A the third slot finds the
        // first and is skipped, so A gets one pair of listeners.
        ElementalWebElement* entry = it->get();
        // Listed twice, an entry would still be chosen once.
        if (!entry || std::find(elementalWebElements.begin(), it, *it) != it) continue;
        if (entry->_elementalWebList.get() != this) {
            silk::log::error(entry->gameObject().path(), ": ElementalWebElement does not name ", gameObject().path(),
                             ", which lists it, in _elementalWebList; choosing it reaches no hero");
            continue;
        }
        // The listeners capture this, so they must not outlive the selector; their handles are
        // kept in entryListeners_. Without a hero the count is left as the entry set it.
        entryListeners_.push_back(entry->onShotCountWanted.addListener([this](int& shots) {
            if (const CharacterShootingWebFighting* hero = characterShooting.get()) shots = hero->shotCount;
        }));
        entryListeners_.push_back(entry->onSelected.addListener([this](const WebElement& e) { SelectElement(e); }));
    }
}

void ElementalWebList::show(const silk::Ref<silk::GameObject>& object, bool shown) {
    if (silk::GameObject* g = object.get()) g->setActive(shown);
}

void ElementalWebList::onStart() {
    // The level that equals elementsActivateLevel already shows the selector: with 5 there, level
    // 4 hides it and level 5 does not. Returning here also keeps updateEntries from running
    // without a configuration.
    if (!config || SaveData::globalLevelNumber < config->elementsActivateLevel) {
        show(_leftArrow, false);
        show(_rightArrow, false);
        gameObject().setActive(false);
        return;
    }
    // Must precede SetAsStart, which announces the record that UpdateView stores in the entry.
    updateEntries();
    if (!elementalWebElements.empty())
        if (ElementalWebElement* first = elementalWebElements.front().get()) first->SetAsStart();
}

// Expects config to be set. Entries and records are paired by element type, not by position, and
// the first matching record wins; an entry without one keeps its default record.
void ElementalWebList::updateEntries() {
    for (const silk::Ref<ElementalWebElement>& ref : elementalWebElements) {
        ElementalWebElement* entry = ref.get();
        if (!entry) continue;
        const WebElement* record = nullptr;
        for (const WebElement& e : config->webElements)
            if (e.webElementType == entry->webElementType) {
                record = &e;
                break;
            }
        if (record) entry->UpdateView(*record, globalConfig.get());
        else silk::log::error(entry->gameObject().path(), ": no web of this element in the configuration's webElements");
    }
}

void ElementalWebList::SelectElement(const WebElement& selectedElement) {
    currentElement = selectedElement;
    CharacterShootingWebFighting* hero = characterShooting.get();
    // Set before SetNewWebColor below, which takes no argument and so depends on what the hero
    // already holds.
    if (hero) hero->currentWebElement = selectedElement;
    // Compared by type, so the chosen entry keeps its frame. SetSelected(false) does not raise
    // onSelected, so this loop cannot call SelectElement again.
    for (const silk::Ref<ElementalWebElement>& ref : elementalWebElements)
        if (ElementalWebElement* entry = ref.get(); entry && entry->webElementType != selectedElement.webElementType)
            entry->SetSelected(false);
    if (hero) hero->SetNewWebColor();
}

// The target is relative to where the strip is at this moment, so a move still running has to be
// completed first.
void ElementalWebList::slide(float by) {
    silk::GameObject* strip = _elements.get();
    if (!strip) return;
    silk::tweens::moveLocalX(strip->transform(), strip->transform().localPosition().x + by, kMoveSeconds);
}

void ElementalWebList::MoveRight() {
    // Finishes the previous move before the next is measured. With an offset of 300 and a second
    // tap at x = -120, the strip would otherwise end at -420 instead of -600.
    if (silk::GameObject* strip = _elements.get()) silk::tweens::complete(strip->transform());
    silk::log::info("right");
    ++_steps;
    // _steps is not clamped; hiding the arrow at the end is what stops further taps. With
    // kLastStep at 2, the second move hides it.
    show(_rightArrow, _steps < kLastStep);
    show(_leftArrow, true);
    // The strip moves left to bring the entries on its right into view.
    slide(-_moveOffset);
}

void ElementalWebList::MoveLeft() {
    if (silk::GameObject* strip = _elements.get()) silk::tweens::complete(strip->transform());
    silk::log::info("left");
    --_steps;
    // Back at step 0 there is nothing further left, so this arrow goes.
    show(_leftArrow, _steps > 0);
    show(_rightArrow, true);
    slide(_moveOffset);
}

// Brings the entry into view, then unlocks it as a watched advertisement would, including the
// analytics event and, for rvGet, the save.
void ElementalWebList::SetSelected(int index) {
    if (index < 0 || index >= static_cast<int>(elementalWebElements.size()) || !elementalWebElements[static_cast<size_t>(index)]) {
        silk::log::error(gameObject().path(), ": ElementalWebList has no entry ", index, " to open");
        return;
    }
    // Entries before kFirstOutOfView need no move, that one needs one, and later ones get two
    // however far along they are. The count assumes the strip is still at its first position. The
    // second MoveRight completes the first at once, so only the last step is seen sliding.
    if (index >= kFirstOutOfView) {
        MoveRight();
        if (index != kFirstOutOfView) MoveRight();
    }
    elementalWebElements[static_cast<size_t>(index)]->OpenForRv();
}
