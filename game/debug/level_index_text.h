#pragma once
// What a tester types into a level field of the debug panels: a whole number in plain decimal digits
// (a sign in front and spaces around are allowed). Anything else is refused with a reason for the
// panel (Chinese, as the rest of the interface) and one for the log; the panels then do nothing.
//
//   LevelIndexText read = readLevelIndexText(field->text());
//   if (!read.ok) return refuse(read);

#include <string>
#include <string_view>

struct LevelIndexText {
    bool ok = false;
    int index = 0;
    std::string panelMessage;  // why it was refused, for the panel
    std::string logReason;     // the same for the log
};

// Longer than this (in bytes) is refused without looking closer: no index needs it, and the log
// should not carry whatever was pasted.
inline constexpr std::size_t kMaxLevelIndexTextBytes = 32;

LevelIndexText readLevelIndexText(std::string_view text);
