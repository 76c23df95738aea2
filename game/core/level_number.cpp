#include "game/core/level_number.h"

#include "game/core/level_text.h"
#include "game/core/save_data.h"

SILK_COMPONENT(LevelNumber);

void LevelNumber::describe(silk::Describe<LevelNumber>& d) { d.field("_levelText", &LevelNumber::_levelText); }

void LevelNumber::onStart() { _levelText = levelCaption(SaveData::globalLevelNumber); }
