#pragma once
// The level caption both level-number labels show.

#include <string>

// "第 N 关" for level N.
std::string levelCaption(int levelNumber);
