/*
 * Decides whether a web is open from the saved level, a global switch and the saved unlock flags.
 * It reads SaveData and changes nothing.
 */
#include "game/webfighting/webs/web_element.h"

#include "game/core/global_config.h"
#include "game/core/save/save_data.h"

void WebElement::describe(silk::Describe<WebElement>& d) {
    d.field("webElementType", &WebElement::webElementType);
    d.field("numberInSaveData", &WebElement::numberInSaveData);
    d.field("webColor", &WebElement::webColor);
    d.field("activateLevel", &WebElement::activateLevel);
    d.field("activateForRv", &WebElement::activateForRv);
    d.field("rvTry", &WebElement::rvTry);
    d.field("rvGet", &WebElement::rvGet);
}

bool WebElement::rvOpened() const {
    const auto& flags = SaveData::globalElementsForRvOpened;
    // Both ends of the range are checked before indexing: slot -1, or a slot equal to the size,
    // counts as not opened.
    return numberInSaveData >= 0 && numberInSaveData < static_cast<int>(flags.size()) && flags[numberInSaveData];
}

bool WebElement::IsOpen(const GlobalConfig* global) const {
    if (SaveData::globalLevelNumber >= activateLevel) return true;
    if (global && global->openAllElements) return true;
    // A saved flag counts only together with this element's own rvGet.
    return rvGet && rvOpened();
}
