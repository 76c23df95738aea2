/*
 * Switches its object off at start on levels other than kTutorLevel.
 */
#include "game/webfighting/interface/web_element_tutor.h"

#include "game/core/save/save_data.h"

SILK_COMPONENT(WebElementTutor);

void WebElementTutor::onStart() {
    if (SaveData::globalLevelNumber != kTutorLevel) gameObject().setActive(false);
}
