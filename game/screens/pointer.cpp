/*
 * Turns the needle's position into a coin reward each frame and writes it on the button. Stop and
 * Begin only disable and enable the animator; onFrame does not depend on them and goes on reading
 * wherever the needle stands.
 */
#include "game/screens/pointer.h"

#include <string>

#include "engine/core/log.h"

SILK_COMPONENT(Pointer);

void Pointer::describe(silk::Describe<Pointer>& d) {
    d.field("pointer", &Pointer::pointer);
    d.field("buttonText", &Pointer::buttonText);
    d.field("animator", &Pointer::animator);
    d.field("coins", &Pointer::coins);
    d.op("Stop", &Pointer::Stop);
    d.op("Begin", &Pointer::Begin);
}

// Each bound belongs to the zone on its right: x = -52 pays 500, x = 40 pays 300 and x = 116 pays
// 200.
int Pointer::zoneCoins(float x) {
    // The zones are not symmetric about 0: the five-fold zone leans to the left.
    if (x < -174) return 0;
    if (x < -130) return 200;
    if (x < -52) return 300;
    if (x < 40) return 500;
    if (x < 116) return 300;
    return 200;
}

void Pointer::onFrame() {
    silk::GameObject* needle = pointer.get();
    if (!needle) return;
    const int zone = zoneCoins(needle->transform().localPosition().x);
    if (zone == 0) return;
    coins = zone;
    if (silk::ui::Text* label = buttonText.get()) label->setText(std::to_string(coins));
}

void Pointer::Stop() {
    if (silk::Animator* a = animator.get()) a->setEnabled(false);
    else silk::log::error(gameObject().path(), ": Pointer has no animator to stop");
}

void Pointer::Begin() {
    if (silk::Animator* a = animator.get()) a->setEnabled(true);
    else silk::log::error(gameObject().path(), ": Pointer has no animator to start");
}
