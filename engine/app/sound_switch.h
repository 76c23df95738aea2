#pragma once
// The player's sound switch: a toggle kept in the settings store under "SoundOn" (1 on, the default;
// 0 off), which mutes or unmutes the world's audio and shows a speaker with or without its waves.
// The app applies the stored choice at start (applyStoredSoundChoice), so the first scenes are quiet
// too when the player turned sound off in an earlier run.
//
//   {"type": "Toggle", "fields": {"isOn": true}},
//   {"type": "SoundSwitch", "fields": {"toggle": "soundToggle", "icon": "soundIcon",
//                                      "onSprite": "sprites/sound_on.png", "offSprite": "sprites/sound_off.png"}}

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/ui/sprite.h"

namespace silk {

class World;
namespace ui {
class Image;
class Toggle;
}  // namespace ui

inline constexpr const char* kSoundOnSetting = "SoundOn";

// Mutes the world's audio when the stored choice is off.
void applyStoredSoundChoice(World& world);

class SoundSwitch : public Component {
public:
    static void describe(Describe<SoundSwitch>& d);

    Ref<ui::Toggle> toggle;
    Ref<ui::Image> icon;
    SpriteAsset onSprite;
    SpriteAsset offSprite;

    // Stores the choice and applies it.
    void SetSoundOn(bool on);

    void onCreate() override;

private:
    void show(bool on);
    Connection changed_;
};

}  // namespace silk
