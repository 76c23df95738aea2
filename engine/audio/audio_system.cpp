/*
 * Decides which channel each effect and music loop plays on, and tells the device. Effects go
 * through play(), which picks a channel and returns a handle that goes stale once the channel is
 * reused. Music requests are stored in wanted_ first and carried out by startMusic(), at once or
 * when a mute or hold ends. frameStart() must run every frame: it advances the clock that ends
 * voices and moves the fades that startMusic() only sets up.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/capture.h"

namespace silk {

using audio::VoiceId;

namespace {

// An infinite end keeps a looped voice live for any clock value, and also marks it as a loop in
// channelFor().
constexpr double kForever = std::numeric_limits<double>::infinity();

// The channel takes the low 8 bits and the generation the 24 above: generation 1 on channel 2
// gives 258.
VoiceId idOf(int channel, uint32_t generation) { return VoiceId{generation << 8 | static_cast<uint32_t>(channel)}; }
int channelOf(VoiceId id) { return static_cast<int>(id.value & 0xFF); }
uint32_t generationOf(VoiceId id) { return id.value >> 8; }

}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<audio::Device> device) : world_(&world) {
    world.addSystem(this);
    useDevice(std::move(device));
}

AudioSystem::~AudioSystem() {
    stopEverything();
    if (world_) world_->removeSystem(this);
}

AudioSystem* AudioSystem::find(const World& world) { return world.findSystem<AudioSystem>(); }

AudioSystem& AudioSystem::of(World& world) {
    if (AudioSystem* a = find(world)) return *a;
    return static_cast<AudioSystem&>(*world.own(std::make_unique<AudioSystem>(world)));
}

void AudioSystem::useDevice(std::unique_ptr<audio::Device> device) {
    // The old device is silenced while it is still here and the slots are emptied, so startMusic()
    // below finds nothing playing and begins afresh on the new one.
    if (device_) stopEverything();
    device_ = device ? std::move(device) : std::make_unique<audio::NullDevice>();
    // Fresh records are inactive, so handles from the old device read as not playing. The minimum
    // size leaves at least one effect voice.
    voices_.assign(static_cast<size_t>(std::max(device_->channels(), kMusicChannels + 1)), Voice{});
    // The pause was told to the old device only, so the new one has to hear it too.
    if (held()) device_->pauseAll(true);
    if (wanted_ && !muted_) startMusic(0);
}

// Leaves wanted_ alone, which is how the music can return after a mute or a change of device.
void AudioSystem::stopEverything() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].active) {
            device_->stop(static_cast<int>(i));
            voices_[i].active = false;
        }
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].sound) {
            device_->stop(static_cast<int>(i));
            slots_[i] = Slot{};
        }
}

void AudioSystem::report(const audio::Sound& sound, float volume, float pitch, bool loop) const {
    if (!audio::Capture::listening()) return;
    audio::Played p;
    p.name = sound.name();
    p.path = sound.path();
    p.music = sound.isMusic();
    p.loop = loop;
    p.volume = volume;
    p.pitch = pitch;
    p.time = world_->clock().time;
    p.frame = world_->clock().frameCount;
    audio::Capture::deliver(p);
}

// --- Effects ------------------------------------------------------------------------------------

int AudioSystem::channelFor(const audio::Sound& sound) {
    const int first = kMusicChannels;
    const int count = static_cast<int>(voices_.size());
    // The sound's own cap first: its oldest voice gives way.
    int own = 0, oldestOwn = -1;
    for (int c = first; c < count; ++c)
        if (live(voices_[c]) && voices_[c].sound == &sound) {
            ++own;
            if (oldestOwn < 0 || voices_[c].startedAt < voices_[oldestOwn].startedAt) oldestOwn = c;
        }
    // With a cap of 2 and voices begun at 1.0 s and 1.5 s, a third play takes over the channel of
    // the first.
    if (own >= sound.voices() && oldestOwn >= 0) return oldestOwn;
    // Then a free channel, else the oldest one-shot, else the oldest voice.
    int oldest = -1, oldestLoop = -1;
    for (int c = first; c < count; ++c) {
        const Voice& v = voices_[c];
        if (!live(v)) return c;
        // Loops are ranked apart, so a one-shot gives way before a loop even when the loop is
        // older.
        int& pick = v.endsAt == kForever ? oldestLoop : oldest;
        if (pick < 0 || v.startedAt < voices_[pick].startedAt) pick = c;
    }
    return oldest >= 0 ? oldest : oldestLoop;
}

VoiceId AudioSystem::play(const audio::Sound& sound, float volume, float pitchVariation, bool loop) {
    if (muted_ || held() || sound.isMusic() || !sound.pcm() || sound.pcm()->samples.empty()) return {};
    const float v = std::clamp(volume * sound.volume(), 0.0f, 1.0f);
    if (v <= 0) return {};
    const uint64_t frame = world_->clock().frameCount;
    // Asked for twice in one frame (a volley, a burst of coins): one voice, at the louder volume.
    for (size_t c = kMusicChannels; c < voices_.size(); ++c) {
        Voice& same = voices_[c];
        if (live(same) && same.sound == &sound && same.frame == frame) {
            // A request at 0.7 after one at 0.4 raises the voice to 0.7; one at 0.3 changes
            // nothing. Both callers get the same handle.
            if (v > same.volume) device_->setVolume(static_cast<int>(c), same.volume = v);
            return idOf(static_cast<int>(c), same.generation);
        }
    }

    const float spread = pitchVariation < 0 ? sound.pitchVariation() : pitchVariation;
    // Pitch moves in quarter semitones: a spread of 0.5 gives whole steps from -2 to 2. Without a
    // spread no random number is drawn.
    const int quarters = spread > 0 ? static_cast<int>(std::lround(random_.range(-spread, spread) * 4.0f)) : 0;
    std::shared_ptr<const audio::Pcm> pcm = sound.pitched(quarters);
    const int channel = channelFor(sound);
    // Checked before the record is touched, so a failed play does not disturb the voice that holds
    // the channel.
    if (channel < 0 || !pcm || pcm->samples.empty()) return {};

    Voice& voice = voices_[channel];
    voice.sound = &sound;
    voice.startedAt = now_;
    // Uses the length of the pitched PCM, the one that really plays, not that of the original.
    voice.endsAt = loop ? kForever : now_ + pcm->seconds();
    voice.frame = frame;
    voice.generation = nextGeneration_++ & 0xFFFFFF;
    // Generation 0 belongs to records never used, so it is skipped when the 24-bit counter wraps.
    if (voice.generation == 0) voice.generation = nextGeneration_++ & 0xFFFFFF;
    voice.volume = v;
    voice.active = true;
    device_->play(channel, pcm, v, loop);
    // An octave has 48 quarter semitones, so 2 quarters give a rate of 2^(2/48), about 1.029.
    report(sound, v, std::exp2(static_cast<float>(quarters) / 48.0f), loop);
    return idOf(channel, voice.generation);
}

bool AudioSystem::playing(VoiceId id) const {
    const int c = channelOf(id);
    if (!id || c < kMusicChannels || c >= static_cast<int>(voices_.size())) return false;
    const Voice& v = voices_[c];
    return live(v) && v.generation == generationOf(id);
}

void AudioSystem::stop(VoiceId id) {
    // A stale handle ends here, so it cannot cut off a newer sound on the same channel.
    if (!playing(id)) return;
    const int c = channelOf(id);
    voices_[c].active = false;
    device_->stop(c);
}

int AudioSystem::voicesPlaying() const {
    int n = 0;
    for (size_t c = kMusicChannels; c < voices_.size(); ++c) n += live(voices_[c]) ? 1 : 0;
    return n;
}

// --- Music --------------------------------------------------------------------------------------

void AudioSystem::playMusic(std::shared_ptr<const audio::Sound> music, float volume, float fadeSeconds) {
    // A sound that is not music counts as null, and so fades out what plays.
    if (music && !music->isMusic()) music = nullptr;
    wanted_ = std::move(music);
    wantedVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (muted_) return;
    if (held()) {
        // Only the latest request made during a hold is kept, with its fade.
        musicPending_ = true;
        pendingFade_ = fadeSeconds;
        return;
    }
    startMusic(fadeSeconds);
}

void AudioSystem::stopMusic(float fadeSeconds) { playMusic(nullptr, 1, fadeSeconds); }

void AudioSystem::startMusic(float fadeSeconds) {
    musicPending_ = false;
    const float target = wanted_ ? std::clamp(wantedVolume_ * wanted_->volume(), 0.0f, 1.0f) : 0.0f;
    // Towards `to` over the fade; without one, there at once.
    auto aim = [this, fadeSeconds](int i, float to) {
        Slot& s = slots_[i];
        s.target = to;
        if (fadeSeconds > 0) {
            // Set so the whole distance takes the full fade: from 0.2 to 0.8 over 2 seconds is 0.3
            // a second.
            s.rate = std::max(std::fabs(to - s.volume), 1e-3f) / fadeSeconds;
            return;
        }
        s.volume = to;
        if (to > 0) {
            device_->setVolume(i, to);
        } else {
            // frameStart() skips a slot already at its target, so one silenced at once has to be
            // freed here.
            device_->stop(i);
            s = Slot{};
        }
    };
    bool found = false;
    for (int i = 0; i < kMusicChannels; ++i) {
        // Empty slots must be passed over, or a null wanted_ would match them.
        if (!slots_[i].sound) continue;
        found = found || slots_[i].sound == wanted_;
        aim(i, slots_[i].sound == wanted_ ? target : 0.0f);
    }
    // Music already in a slot was only re-aimed and does not restart. A null wanted_ has target 0,
    // so it returns before the pointer is used.
    if (found || target <= 0 || !wanted_->pcm() || wanted_->pcm()->samples.empty()) return;
    // A free slot, else the quieter of the two (already on its way out) makes room.
    int pick = 0;
    for (int i = 0; i < kMusicChannels; ++i)
        if (!slots_[i].sound) {
            pick = i;
            break;
        } else if (slots_[i].volume < slots_[pick].volume) {
            pick = i;
        }
    Slot& s = slots_[pick];
    if (s.sound) device_->stop(pick);
    s = Slot{};
    s.sound = wanted_;
    s.volume = fadeSeconds > 0 ? 0.0f : target;
    s.target = target;
    s.rate = fadeSeconds > 0 ? std::max(target, 1e-3f) / fadeSeconds : 0.0f;
    device_->play(pick, wanted_->pcm(), s.volume, true);
    report(*wanted_, s.volume, 1, true);
}

// --- Switches and the frame ---------------------------------------------------------------------

void AudioSystem::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    if (muted) {
        stopEverything();
        musicPending_ = false;
    } else if (wanted_) {
        if (held()) {
            musicPending_ = true;
            pendingFade_ = kUnmuteFadeSeconds;
        } else {
            startMusic(kUnmuteFadeSeconds);
        }
    }
}

void AudioSystem::hold(audio::Hold reason, bool on) {
    const uint32_t bit = static_cast<uint32_t>(reason);
    const uint32_t before = holds_;
    holds_ = on ? holds_ | bit : holds_ & ~bit;
    // The device hears only the first hold and the last release: background on, advertisement on,
    // background off, advertisement off takes the bits through 1, 3, 2, 0 and pauses and resumes
    // once.
    if (!before && holds_) device_->pauseAll(true);
    if (before && !holds_) {
        device_->pauseAll(false);
        if (musicPending_ && !muted_) startMusic(pendingFade_);
    }
}

void AudioSystem::frameStart() {
    // Returning before the clock moves keeps voice ends and fades in step with the paused device.
    if (held()) return;
    const float dt = world_->clock().unscaledDeltaTime;
    now_ += dt;
    for (size_t c = kMusicChannels; c < voices_.size(); ++c)
        if (voices_[c].active && voices_[c].endsAt <= now_) voices_[c].active = false;
    for (int i = 0; i < kMusicChannels; ++i) {
        Slot& s = slots_[i];
        if (!s.sound || s.volume == s.target) continue;
        const float step = s.rate * dt;
        // The step is cut off at the target, so the volume lands on it exactly and the fade ends.
        s.volume = s.volume < s.target ? std::min(s.target, s.volume + step) : std::max(s.target, s.volume - step);
        if (s.volume <= 0 && s.target <= 0) {
            device_->stop(i);
            s = Slot{};
        } else {
            device_->setVolume(i, s.volume);
        }
    }
}

}  // namespace silk
