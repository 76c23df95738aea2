/*
 * Joins the number to fixed text, so 12 gives "第 12 关".
 */
#include "game/core/level_text.h"

std::string levelCaption(int levelNumber) { return "第 " + std::to_string(levelNumber) + " 关"; }
