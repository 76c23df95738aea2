#pragma once
// Shows the number of the level to play on a label set in the scene, read once before the first frame.

#include "engine/core/describe.h"
#include "engine/ui/text.h"

class LevelNumberView : public silk::Component {
public:
    silk::Ref<silk::ui::Text> _text;

    static void describe(silk::Describe<LevelNumberView>& d);
    void onStart() override;
};
