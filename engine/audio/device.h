#pragma once
// Where voices become sound: a fixed set of channels, each playing one PCM at a volume, once or in a
// loop. The audio system decides what plays on which channel and when it ends; a device only does as
// it is told. The null device, for headless runs and tests, plays nothing and takes no time; the mixer
// device (engine/audio/mixer_device.h) plays through SDL_mixer.

#include <memory>
#include <string>

#include "engine/audio/sound.h"

namespace silk::audio {

class Device {
public:
    virtual ~Device() = default;

    // For the log: "null", "SDL_mixer on pulseaudio".
    virtual std::string name() const = 0;
    virtual int channels() const = 0;

    // Starts `pcm` on `channel` at `volume` (0..1), replacing whatever played there.
    virtual void play(int channel, const std::shared_ptr<const Pcm>& pcm, float volume, bool loop) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void stop(int channel) = 0;
    // Every channel holds where it is (the app is away, an advertisement covers the game) or goes on.
    virtual void pauseAll(bool paused) = 0;
};

class NullDevice final : public Device {
public:
    static constexpr int kChannels = 24;
    std::string name() const override { return "null"; }
    int channels() const override { return kChannels; }
    void play(int, const std::shared_ptr<const Pcm>&, float, bool) override {}
    void setVolume(int, float) override {}
    void stop(int) override {}
    void pauseAll(bool) override {}
};

}  // namespace silk::audio
