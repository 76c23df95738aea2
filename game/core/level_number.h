#pragma once
// Shows the number of the level to play on the label of its own object, read once before the first frame.
//
// The label component is not in the engine yet: `_levelText` holds the text the label is to show.

#include <string>

#include "engine/core/describe.h"

class LevelNumber : public silk::Component {
public:
    std::string _levelText;

    static void describe(silk::Describe<LevelNumber>& d);
    void onStart() override;
};
