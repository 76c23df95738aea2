#pragma once
// One web the hero can shoot: its element, its slot in the saved unlock flags, its colour and how it
// opens. Copied whole wherever it goes (the hero's current web, both ends of a shot web).

#include "engine/core/color.h"
#include "engine/core/describe.h"
#include "game/webfighting/webs/web_element_type.h"

class GlobalConfig;

struct WebElement {
    WebElementType webElementType = WebElementType::Default;
    int numberInSaveData = 0;
    silk::Color webColor{0, 0, 0, 0};
    int activateLevel = 0;
    bool activateForRv = false;
    bool rvTry = false;
    bool rvGet = false;

    static void describe(silk::Describe<WebElement>& d);

    // Its flag in SaveData::globalElementsForRvOpened (false for a slot outside the six).
    bool rvOpened() const;
    // Open by level, by the open-everything switch of `global` (may be null), or unlocked for good by
    // an advertisement. A trial flag left over from an earlier level does not open it.
    bool IsOpen(const GlobalConfig* global) const;
};
