#pragma once
// The sounds of the controls: a click when a finger taps a button, a tick when it flips a toggle
// (controls with clickSound off stay quiet). One per scene is enough; when several are enabled, the
// first found speaks for all, so a shared template may carry one without doubling the sound.
//
//   {"type": "UiSounds", "fields": {"click": "sounds/click.json", "toggle": "sounds/toggle.json"}}

#include "engine/audio/sound.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"

namespace silk::ui {

class Selectable;

class UiSounds : public Component {
public:
    static void describe(Describe<UiSounds>& d);

    SoundAsset click;
    SoundAsset toggle;
    float volume = 1;

    void onEnable() override;
    void onDisable() override;

private:
    void tapped(Selectable& control);
    Connection tapped_;
};

}  // namespace silk::ui
