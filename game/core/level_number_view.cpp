#include "game/core/level_number_view.h"

#include "game/core/level_text.h"
#include "game/core/save_data.h"

SILK_COMPONENT(LevelNumberView);

void LevelNumberView::describe(silk::Describe<LevelNumberView>& d) { d.field("_text", &LevelNumberView::_text); }

void LevelNumberView::onStart() { _text = levelCaption(SaveData::globalLevelNumber); }
