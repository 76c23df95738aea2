#pragma once
// The elemental-web tutorial: it only stays on level 4, the level before the selector appears.

#include "engine/core/describe.h"

class WebElementTutor : public silk::Component {
public:
    static constexpr int kTutorLevel = 4;

    void onStart() override;
};
