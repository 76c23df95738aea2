#pragma once
// The touch handler of a level's start screen: while the player is in control, a press anywhere
// fires startEvent, whose listeners the scene binds (hide the screen, start the level). Knows nothing
// of the level kind; web-fighting points hold back their enemies while it is up.

#include "engine/core/event.h"

class GlobalConfig;

class StartScreen : public silk::Component {
public:
    silk::Event<> startEvent;
    silk::Ref<GlobalConfig> _global;

    static void describe(silk::Describe<StartScreen>& d);

    void onEnable() override;
    void onFrame() override;
};
