/*
 * Checks the level once, at start, and otherwise deactivates its whole object.
 */
#include "game/webfighting/web_element_tutor.h"

#include "game/core/save_data.h"

SILK_COMPONENT(WebElementTutor);

void WebElementTutor::onStart() {
    if (SaveData::globalLevelNumber != kTutorLevel) gameObject().setActive(false);
}
