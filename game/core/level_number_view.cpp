/*
 * Writes the caption for the saved level number to the assigned label once at start; without a
 * label it logs an error and shows nothing.
 */
#include "game/core/level_number_view.h"

#include "engine/core/log.h"
#include "game/core/level_text.h"
#include "game/core/save/save_data.h"

SILK_COMPONENT(LevelNumberView);

void LevelNumberView::describe(silk::Describe<LevelNumberView>& d) { d.field("_text", &LevelNumberView::_text); }

void LevelNumberView::onStart() {
    if (silk::ui::Text* label = _text.get()) label->setText(levelCaption(SaveData::globalLevelNumber));
    else silk::log::error(gameObject().path(), ": LevelNumberView has no label set");
}
