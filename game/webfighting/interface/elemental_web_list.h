#pragma once
// The elemental-web selector: a strip of six entries, four in view, scrolled by two arrows through
// three positions. It shows from level elementsActivateLevel on (below it the hero keeps the plain
// web) and starts with entry 0 selected. The selected entry's element becomes the hero's.
//
// It subscribes on creation to each entry of elementalWebElements that names it in _elementalWebList,
// for as long as it lives (the new-skill screen can select an entry of a hidden selector).
//
// Scene use: the arrows' buttons → MoveLeft / MoveRight; the new-skill screen calls SetSelected.

#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "game/webfighting/webs/web_element.h"

class CharacterShootingWebFighting;
class ConfigWebFighting;
class ElementalWebElement;
class GlobalConfig;

class ElementalWebList : public silk::Component {
public:
    // Index = numberInSaveData.
    std::vector<silk::Ref<ElementalWebElement>> elementalWebElements;
    WebElement currentElement;
    float _moveOffset = 260;
    silk::Ref<silk::GameObject> _elements;
    silk::Ref<silk::GameObject> _leftArrow;
    silk::Ref<silk::GameObject> _rightArrow;
    silk::Ref<ConfigWebFighting> config;
    silk::Ref<GlobalConfig> globalConfig;
    silk::Ref<CharacterShootingWebFighting> characterShooting;
    int _steps = 0;

    static constexpr float kMoveSeconds = 0.25f;
    static constexpr int kLastStep = 2;
    // Entries from this index on lie beyond the first position of the strip.
    static constexpr int kFirstOutOfView = 4;

    static void describe(silk::Describe<ElementalWebList>& d);

    void onCreate() override;
    void onStart() override;

    // The record becomes the selector's and the hero's current element; the other entries unselect.
    void SelectElement(const WebElement& selectedElement);
    void MoveRight();
    void MoveLeft();
    // Scrolls to entry `index` (from the first position) and unlocks it as after an advertisement.
    void SetSelected(int index);

private:
    void updateEntries();
    void show(const silk::Ref<silk::GameObject>& object, bool shown);
    void slide(float by);
    void listenToEntries();

    std::vector<silk::Connection> entryListeners_;
};
