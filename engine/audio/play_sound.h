#pragma once
// One sound on an object, played by its operations: Play() from an event bound in the scene, from an
// animation event, or at once when the object comes to life (playOnEnable, for effects and screens
// that sound as they appear). With `loop` it plays until Stop(), until the component is disabled, or
// until its object goes.
//
//   {"type": "PlaySound", "fields": {"sound": "sounds/coin_land.json", "volume": 0.8}}
//   "onClick": [{"target": "ding", "component": "PlaySound", "op": "Play"}]

#include "engine/audio/audio_system.h"
#include "engine/audio/sound.h"
#include "engine/core/describe.h"

namespace silk {

class PlaySound : public Component {
public:
    static void describe(Describe<PlaySound>& d);

    SoundAsset sound;
    float volume = 1;
    float pitchVariation = -1;  // semitones either way; below 0 the sound's own
    bool playOnEnable = false;
    bool loop = false;

    void Play();
    void Stop();
    bool playing() const;

    void onEnable() override;
    void onDisable() override;

private:
    audio::VoiceId voice_;
};

}  // namespace silk
