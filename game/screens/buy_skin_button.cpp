/*
 * Switches a button's picture and its response to taps in one call, so the two stay in step.
 */
#include "game/screens/buy_skin_button.h"

SILK_COMPONENT(BuySkinButton);

void BuySkinButton::describe(silk::Describe<BuySkinButton>& d) {
    d.field("_image", &BuySkinButton::_image);
    d.field("_button", &BuySkinButton::_button);
    d.field("_enabledSprite", &BuySkinButton::_enabledSprite);
    d.field("_disabledSprite", &BuySkinButton::_disabledSprite);
    d.op("SetEnabled", &BuySkinButton::SetEnabled);
}

// Image and button are looked up separately, so one missing reference does not stop the other from
// being updated.
void BuySkinButton::SetEnabled(bool enable) {
    if (silk::ui::Image* image = _image.get()) image->setSprite(enable ? _enabledSprite : _disabledSprite);
    if (silk::ui::Button* button = _button.get()) button->setInteractable(enable);
}
