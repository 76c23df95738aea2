/*
 * Puts the caption for the saved level number on the Text beside it at start; the lookup replaces
 * whatever the scene stored in _levelText.
 */
#include "game/core/level_number.h"

#include "engine/core/log.h"
#include "game/core/level_text.h"
#include "game/core/save/save_data.h"

SILK_COMPONENT(LevelNumber);

void LevelNumber::describe(silk::Describe<LevelNumber>& d) { d.field("_levelText", &LevelNumber::_levelText); }

void LevelNumber::onStart() {
    _levelText = getComponent<silk::ui::Text>();
    if (silk::ui::Text* label = _levelText.get()) label->setText(levelCaption(SaveData::globalLevelNumber));
    else silk::log::error(gameObject().path(), ": LevelNumber needs a Text on its object");
}
