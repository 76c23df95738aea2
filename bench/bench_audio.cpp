// What sound costs: SDL_mixer mixing 16 voices (on SDL's dummy driver, which runs the mixing thread at
// the real rate and throws the result away), rendering every shipped sound from its text, and the
// audio system's books for one play on the null device.
//
// The mixing is timed inside the mixer's own thread: its CPU clock read as a mix begins (the music
// hook, which SDL_mixer calls first) and as it ends (the post-mix hook), so the thread's waits for the
// next buffer are not counted. The headline is that cost per 1/60 s of sound; a 60 Hz frame is 16,667
// µs, and the aim is under 5 % of it (833 µs).

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <time.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_device.h"
#include "engine/audio/sound.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"

using namespace silk;

namespace {

constexpr int kVoices = 16;

// Written by the mixer's thread, read by the main one.
long long mixStartNs = 0;  // the mixer's thread only
std::atomic<long long> mixTotalNs{0}, mixSamples{0};
std::atomic<int> mixes{0};

long long threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void mixBegins(void*, Uint8*, int) { mixStartNs = threadCpuNs(); }
void mixEnds(void*, Uint8*, int len) {
    if (mixStartNs == 0) return;
    mixTotalNs += threadCpuNs() - mixStartNs;
    mixSamples += len / static_cast<int>(sizeof(int16_t));
    ++mixes;
}

// Microseconds of mixing per 1/60 s of sound, or a negative number when no device opens.
double mixCost(const std::vector<SoundAsset>& sounds) {
    std::string why;
    std::unique_ptr<audio::MixerDevice> device = audio::MixerDevice::open(why);
    if (!device) {
        std::printf("(no audio device, even the dummy one: %s)\n", why.c_str());
        return -1;
    }
    std::printf("(mixing on %s, %d voices)\n", device->name().c_str(), kVoices);
    for (int i = 0; i < kVoices; ++i) {
        const audio::Sound& s = *sounds[static_cast<size_t>(i) % sounds.size()].get();
        device->play(AudioSystem::kMusicChannels + i, s.pcm(), 0.6f, true);
    }
    Mix_HookMusic(mixBegins, nullptr);
    Mix_SetPostMix(mixEnds, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the first buffers
    mixTotalNs = 0;
    mixSamples = 0;
    mixes = 0;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long long totalNs = mixTotalNs, samples = mixSamples;
    const int count = mixes;
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    device.reset();
    if (samples == 0) return -1;
    std::printf("(%d mixes of %lld samples in all)\n", count, samples);
    const double soundSeconds = static_cast<double>(samples) / audio::kSampleRate;
    return static_cast<double>(totalNs) / 1000.0 / (soundSeconds * 60.0);
}

}  // namespace

int main() {
    log::setEcho(false);
    registerSoundAssetLoader();
    // Rendering every shipped sound from its text, once, as the first scene that names it would.
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(assets::path("sounds")))
        if (e.path().extension() == ".json")
            paths.push_back("sounds/" + std::filesystem::relative(e.path(), assets::path("sounds")).string());
    std::vector<SoundAsset> effects;
    double renderMs = 0, longestMs = 0;
    std::string longest;
    for (const std::string& p : paths) {
        std::string text, error;
        if (!assets::readText(p, text, error)) continue;
        const auto t0 = std::chrono::steady_clock::now();
        std::shared_ptr<audio::Sound> s = audio::Sound::parse(text, p, error);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!s) {
            std::printf("%s: %s\n", p.c_str(), error.c_str());
            return 1;
        }
        renderMs += ms;
        if (ms > longestMs) longestMs = ms, longest = s->name();
        if (!s->isMusic()) effects.emplace_back(p, s);
    }
    std::printf("(%zu sounds rendered; the longest to render: %s, %.1f ms)\n", paths.size(), longest.c_str(), longestMs);

    // The books for one play: the cap, the same-frame check, a free channel, the capture check.
    World world;
    AudioSystem& audio = AudioSystem::of(world);
    const int plays = 200000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < plays; ++i) {
        audio.play(*effects[static_cast<size_t>(i) % effects.size()].get());
        if (i % 8 == 7) world.frame(1.0f / 60.0f);
    }
    const double playNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / plays;

    // The dummy driver unless the caller asks for another.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const double mixUs = mixCost(effects);

    std::printf("audio_render_ms: %.2f\n", renderMs);
    std::printf("audio_play_ns: %.0f\n", playNs);
    if (mixUs < 0) std::printf("audio_mix_us_per_frame: n/a\n");
    else std::printf("audio_mix_us_per_frame: %.1f\n", mixUs);
    return 0;
}
