/*
 * Listens to the UI system's tapped event while enabled and plays one sound per tap, at this
 * component's volume.
 */
#include "engine/ui/ui_sounds.h"

#include "engine/audio/audio_system.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace silk::ui {

void UiSounds::describe(Describe<UiSounds>& d) {
    d.field("click", &UiSounds::click);
    d.field("toggle", &UiSounds::toggle);
    d.field("volume", &UiSounds::volume);
}
SILK_COMPONENT(UiSounds);

void UiSounds::onEnable() {
    tapped_ = UiSystem::of(world()).tapped.addListener([this](Selectable& control) { tapped(control); });
}

void UiSounds::onDisable() { tapped_.disconnect(); }

void UiSounds::tapped(Selectable& control) {
    if (world().findObjectOfType<UiSounds>() != this) return;
    const bool flip = dynamic_cast<Toggle*>(&control) != nullptr;
    // A toggle with no toggle sound of its own falls back to the click; if the chosen sound is
    // unset, nothing plays.
    const SoundAsset& sound = flip && toggle ? toggle : click;
    if (sound) AudioSystem::of(world()).play(*sound.get(), volume);
}

}  // namespace silk::ui
