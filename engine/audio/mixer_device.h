#pragma once
// The device that plays: SDL's audio output through SDL_mixer, mono 16-bit at our sample rate (SDL
// converts to what the hardware wants). Each PCM becomes a mixer chunk on its first play, kept with
// the PCM it reads from for as long as the device is open. SDL_mixer is one per process: open one
// device at a time.

#include <map>
#include <memory>
#include <string>

#include "engine/audio/device.h"

struct Mix_Chunk;

namespace silk::audio {

class MixerDevice final : public Device {
public:
    static constexpr int kChannels = 24;
    // Half a frame of latency at 44.1 kHz is more than a phone's mixer keeps up with; this is steady.
    static constexpr int kBufferSamples = 1024;

    // Opens the audio output; null with SDL's reason when there is none (no sound card, no server,
    // SDL_AUDIODRIVER naming a driver that is not there).
    static std::unique_ptr<MixerDevice> open(std::string& why);
    ~MixerDevice() override;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    std::string name() const override { return "SDL_mixer on " + driver_; }
    int channels() const override { return kChannels; }
    void play(int channel, const std::shared_ptr<const Pcm>& pcm, float volume, bool loop) override;
    void setVolume(int channel, float volume) override;
    void stop(int channel) override;
    void pauseAll(bool paused) override;

private:
    MixerDevice() = default;
    Mix_Chunk* chunk(const std::shared_ptr<const Pcm>& pcm);

    struct Entry {
        std::shared_ptr<const Pcm> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<const Pcm*, Entry> chunks_;
    std::string driver_;
    bool ownsSubsystem_ = false;
};

}  // namespace silk::audio
