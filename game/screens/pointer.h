#pragma once
// The swinging multiplier needle of the coin reward screen and the amount on its advertisement button.
// An animator swings the needle along its local x; every frame the needle's place picks the reward the
// advertisement claim pays now, and the button shows it.
//
// Scene use: the advertisement button's press → Stop (the needle freezes on what the player aimed
// at); its failure event → Begin (the needle swings again for another try).

#include "engine/anim/animator.h"
#include "engine/core/describe.h"
#include "engine/ui/text.h"

class Pointer : public silk::Component {
public:
    silk::Ref<silk::GameObject> pointer;
    silk::Ref<silk::ui::Text> buttonText;
    silk::Ref<silk::Animator> animator;
    int coins = 200;

    static void describe(silk::Describe<Pointer>& d);

    void onFrame() override;

    void Stop();
    void Begin();

    // The reward for a needle at local x, or 0 left of the scale (where the last reward stays).
    static int zoneCoins(float x);
};
