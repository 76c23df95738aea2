#pragma once
// Shows the number of the level to play on a label set in the scene, read once before the first frame.
//
// The label component is not in the engine yet: `_text` holds the text the label is to show.

#include <string>

#include "engine/core/describe.h"

class LevelNumberView : public silk::Component {
public:
    std::string _text;

    static void describe(silk::Describe<LevelNumberView>& d);
    void onStart() override;
};
