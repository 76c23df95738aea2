#pragma once
// The panel over a climbing level before the climb: a tap on it (its button) hides it and fires
// onStart, which the scene binds to the hero's CharacterHpClimbing.SetGameStart, so the countdown
// starts with the player's own first move and not while he is still reading the hint.

#include "engine/core/event.h"

class ClimbStartPanel : public silk::Component {
public:
    silk::Event<> onStart;

    static void describe(silk::Describe<ClimbStartPanel>& d);

    void Begin();
};
