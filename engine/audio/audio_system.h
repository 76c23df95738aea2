#pragma once
// The sound of a world: one-shot effects on voices, a music loop that cross-fades into the next, a
// mute switch, and holds that silence everything while the app is away or an advertisement covers
// the game. The app installs it from its system list (engine/app/systems.h) and hands it a playing
// device once it has a window; until then, in headless runs and in tests, it plays on the null device,
// which makes no sound but keeps the same books (voices, caps, fades), so a test sees through a
// Capture (engine/audio/capture.h) exactly what a player would hear.
//
// Voices: the device's first two channels carry music, the rest effects. Each effect has a cap on
// voices of its own (the oldest gives way), the same effect asked for twice in one frame sounds once,
// and when every channel is busy the oldest voice gives way. A voice ends when its PCM does, counted
// on the system's own clock, which runs on real frame time and stands still while held.
//
// Muted, nothing starts and nothing plays, but the music asked for is remembered and fades in when
// sound comes back on. Held (the app paused, an advertisement shown), voices and music stop where
// they are and go on after the hold; effects asked for meanwhile are dropped.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/device.h"
#include "engine/audio/sound.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace silk {

namespace audio {
// A playing voice: its channel and a generation, so a handle to a voice that ended (and whose channel
// went to another) reads as not playing. Zero is no voice.
struct VoiceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};
enum class Hold : uint8_t { Background = 1, Advertisement = 2 };
}  // namespace audio

class AudioSystem final : public WorldSystem {
public:
    static constexpr int kMusicChannels = 2;
    static constexpr float kUnmuteFadeSeconds = 0.5f;

    // On `device`, or the null device.
    explicit AudioSystem(World& world, std::unique_ptr<audio::Device> device = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The world's audio system, installed (and owned by the world) with the null device when it has none.
    static AudioSystem& of(World& world);
    static AudioSystem* find(const World& world);

    // Moves to another device (null: the null device). What played stops; the music asked for starts
    // again on the new one.
    void useDevice(std::unique_ptr<audio::Device> device);
    audio::Device& device() const { return *device_; }

    // A one-shot (or, with `loop`, a voice that plays until stopped). `volume` multiplies the sound's
    // own; `pitchVariation` is in semitones either way (below 0: the sound's own). No voice when muted,
    // held, or the sound is music or empty.
    audio::VoiceId play(const audio::Sound& sound, float volume = 1, float pitchVariation = -1, bool loop = false);
    void stop(audio::VoiceId voice);
    bool playing(audio::VoiceId voice) const;
    int voicesPlaying() const;

    // The music to hear from now on, reached by a cross-fade of `fadeSeconds` from what plays now; the
    // same music again only moves its volume. Null, or stopMusic, fades the music out.
    void playMusic(std::shared_ptr<const audio::Sound> music, float volume = 1, float fadeSeconds = 1);
    void stopMusic(float fadeSeconds = 1);
    const audio::Sound* music() const { return wanted_.get(); }

    void setMuted(bool muted);
    bool muted() const { return muted_; }
    void hold(audio::Hold reason, bool on);
    bool held() const { return holds_ != 0; }

    void frameStart() override;
    void appPaused(bool paused) override { hold(audio::Hold::Background, paused); }

private:
    struct Voice {
        const audio::Sound* sound = nullptr;
        double startedAt = 0, endsAt = 0;
        uint64_t frame = 0;
        uint32_t generation = 0;
        float volume = 0;
        bool active = false;
    };
    struct Slot {
        std::shared_ptr<const audio::Sound> sound;
        float volume = 0, target = 0, rate = 0;
    };

    bool live(const Voice& v) const { return v.active && v.endsAt > now_; }
    int channelFor(const audio::Sound& sound);
    void startMusic(float fadeSeconds);
    void stopEverything();
    void report(const audio::Sound& sound, float volume, float pitch, bool loop) const;

    World* world_;
    std::unique_ptr<audio::Device> device_;
    std::vector<Voice> voices_;  // one per channel; the music channels' stay unused
    std::array<Slot, kMusicChannels> slots_{};
    std::shared_ptr<const audio::Sound> wanted_;
    float wantedVolume_ = 1;
    bool musicPending_ = false;  // asked for while held; started when the hold ends
    float pendingFade_ = 0;
    double now_ = 0;
    uint32_t holds_ = 0;
    bool muted_ = false;
    uint32_t nextGeneration_ = 1;
    // Its own generator: pitch draws must not shift the game's random sequence.
    Random random_{0xA0D10u};
};

}  // namespace silk
