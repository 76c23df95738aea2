/*
 * Keeps one stored on/off choice in step with three outputs: the world's mute, the toggle's
 * position and the icon's sprite. Creation pushes the stored value to all three and then listens
 * to the toggle. Later changes, from the toggle or the described operation, go through SetSoundOn,
 * which stores the value and applies it again.
 */
#include "engine/app/sound_switch.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

namespace silk {

namespace {
bool storedOn() { return Settings::instance().getInt(kSoundOnSetting, 1) != 0; }
}  // namespace

void applyStoredSoundChoice(World& world) { AudioSystem::of(world).setMuted(!storedOn()); }

void SoundSwitch::describe(Describe<SoundSwitch>& d) {
    d.field("toggle", &SoundSwitch::toggle);
    d.field("icon", &SoundSwitch::icon);
    d.field("onSprite", &SoundSwitch::onSprite);
    d.field("offSprite", &SoundSwitch::offSprite);
    d.op("SetSoundOn", &SoundSwitch::SetSoundOn);
}
SILK_COMPONENT(SoundSwitch);

void SoundSwitch::onCreate() {
    const bool on = storedOn();
    AudioSystem::of(world()).setMuted(!on);
    if (ui::Toggle* t = toggle.get()) {
        // Set silently, since this only mirrors the stored choice.
        t->setIsOnWithoutNotify(on);
        changed_ = t->onValueChanged.addListener([this](bool value) { SetSoundOn(value); });
    } else {
        log::error(gameObject().path(), ": SoundSwitch has no toggle; the player cannot switch sound");
    }
    show(on);
}

void SoundSwitch::SetSoundOn(bool on) {
    // An unchanged choice writes nothing to the store.
    if (storedOn() != on) Settings::instance().setInt(kSoundOnSetting, on ? 1 : 0);
    AudioSystem::of(world()).setMuted(!on);
    // When the call did not come from the toggle, the toggle follows without notifying, so
    // SetSoundOn is not entered again.
    if (ui::Toggle* t = toggle.get(); t && t->isOn() != on) t->setIsOnWithoutNotify(on);
    show(on);
}

void SoundSwitch::show(bool on) {
    ui::Image* i = icon.get();
    const SpriteAsset& sprite = on ? onSprite : offSprite;
    if (i && sprite) i->setSprite(sprite);
}

}  // namespace silk
