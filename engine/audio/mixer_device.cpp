/*
 * Plays PCM through SDL_mixer. open brings up the audio subsystem, the mixer and its channels in
 * turn; play gets a chunk for the PCM from the cache in chunks_ and starts it on the channel the
 * caller picked; the destructor takes it all down again. ownsSubsystem_ records whether this
 * object started SDL's audio and so must end it.
 */
#include "engine/audio/mixer_device.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/synth.h"

namespace silk::audio {

namespace {
// Volumes outside 0..1 are clamped. With SDL's maximum of 128, 0.8 gives 102.4 and rounds to 102.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open(std::string& why) {
    std::unique_ptr<MixerDevice> device(new MixerDevice());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return nullptr;
        }
        device->ownsSubsystem_ = true;
    }
    // No changes allowed: SDL converts our format to the hardware's, so every PCM stays as rendered.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) != 0) {
        why = Mix_GetError();
        if (device->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared because returning null destroys `device`, whose destructor would otherwise quit
        // the subsystem a second time.
        device->ownsSubsystem_ = false;
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "an unnamed driver";
    return device;
}

MixerDevice::~MixerDevice() {
    // Order matters: playback stops before its chunks are freed, and clear() drops the PCMs only
    // once no chunk points into them.
    Mix_HaltChannel(-1);
    for (auto& [pcm, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerDevice::chunk(const std::shared_ptr<const Pcm>& pcm) {
    // The address can serve as the key because the entry holds the PCM, so no other PCM can take
    // that address meanwhile.
    auto it = chunks_.find(pcm.get());
    if (it != chunks_.end()) return it->second.chunk;
    // The chunk reads the PCM's own samples, which the entry keeps alive.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm->samples.data()));
    Mix_Chunk* c = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm->samples.size() * sizeof(int16_t)));
    // A failed load isn't kept, so the next play tries again.
    if (c) chunks_.emplace(pcm.get(), Entry{pcm, c});
    return c;
}

void MixerDevice::play(int channel, const std::shared_ptr<const Pcm>& pcm, float volume, bool loop) {
    if (!pcm || pcm->samples.empty()) return;
    Mix_Chunk* c = chunk(pcm);
    if (!c) return;
    // Set before the start so that the first samples don't sound at the channel's previous level.
    Mix_Volume(channel, mixVolume(volume));
    Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

void MixerDevice::setVolume(int channel, float volume) { Mix_Volume(channel, mixVolume(volume)); }

void MixerDevice::stop(int channel) { Mix_HaltChannel(channel); }

void MixerDevice::pauseAll(bool paused) {
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace silk::audio
