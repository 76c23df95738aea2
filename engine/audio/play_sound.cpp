#include "engine/audio/play_sound.h"

#include "engine/core/log.h"

namespace silk {

void PlaySound::describe(Describe<PlaySound>& d) {
    d.field("sound", &PlaySound::sound);
    d.field("volume", &PlaySound::volume);
    d.field("pitchVariation", &PlaySound::pitchVariation);
    d.field("playOnEnable", &PlaySound::playOnEnable);
    d.field("loop", &PlaySound::loop);
    d.op("Play", &PlaySound::Play);
    d.op("Stop", &PlaySound::Stop);
}
SILK_COMPONENT(PlaySound);

void PlaySound::Play() {
    const audio::Sound* s = sound.get();
    if (!s) {
        log::error(gameObject().path(), ": PlaySound has no sound to play");
        return;
    }
    AudioSystem& audio = AudioSystem::of(world());
    // A loop is one voice: playing it again leaves it running.
    if (loop && audio.playing(voice_)) return;
    voice_ = audio.play(*s, volume, pitchVariation, loop);
}

void PlaySound::Stop() {
    if (AudioSystem* audio = AudioSystem::find(world())) audio->stop(voice_);
    voice_ = {};
}

bool PlaySound::playing() const {
    const AudioSystem* audio = AudioSystem::find(world());
    return audio && audio->playing(voice_);
}

void PlaySound::onEnable() {
    if (playOnEnable) Play();
}

void PlaySound::onDisable() {
    // A one-shot rings out after its object goes (an effect destroyed at once); a loop belongs to it.
    if (loop) Stop();
}

}  // namespace silk
