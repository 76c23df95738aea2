#pragma once
// Shows the number of the level to play on the text label of its own object, read once before the
// first frame.

#include "engine/core/describe.h"
#include "engine/ui/text.h"

class LevelNumber : public silk::Component {
public:
    // Found on the component's own object.
    silk::Ref<silk::ui::Text> _levelText;

    static void describe(silk::Describe<LevelNumber>& d);
    void onStart() override;
};
