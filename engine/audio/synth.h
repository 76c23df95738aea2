#pragma once
// The game's own small synthesizer. A sound effect is written as a recipe, one or more layers mixed
// together, each an oscillator (or noise) shaped by an envelope, swept in pitch, and optionally
// filtered; at load the recipe is rendered once to 16-bit mono PCM. Music instruments are recipes too,
// played at the pitch of each note of a pattern (engine/audio/pattern.h).
//
//   {"volume": 0.8, "pitchVariation": 1.5, "voices": 3, "layers": [
//     {"wave": "noise", "gain": 0.6, "attack": 0.002, "decay": 0.12,
//      "filter": "bandpass", "cutoff": 3000, "cutoffEnd": 900, "resonance": 2},
//     {"wave": "triangle", "frequency": 900, "frequencyEnd": 240, "decay": 0.15, "start": 0.01}]}
//
// Layer keys (all optional): wave (sine, square, saw, triangle, noise), frequency and frequencyEnd in
// Hz (an exponential sweep over the layer's length; for noise, how often a new value is drawn), duty
// (square), gain, start (seconds of delay), attack, decay, sustain (level), hold (seconds at the sustain
// level), release, filter (none, lowpass, highpass, bandpass) with cutoff, cutoffEnd and resonance,
// vibratoRate (Hz) and vibratoDepth (semitones), drive (soft clipping, 0 clean). Rendering is
// deterministic: noise comes from a generator seeded by the layer's place, never from the clock.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace silk::audio {

// Every sound is rendered, and every device opened, at this rate.
inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float hold = 0.0f;  // an effect's time at the sustain level; a note holds for as long as it lasts
    float release = 0.05f;

    // When the release begins, for a note `noteSeconds` long (below 0: the effect's own hold).
    float releaseAt(float noteSeconds) const;
    // The level at `t` seconds, for a release that begins at `off`.
    float level(float t, float off) const;
};

struct Layer {
    Wave wave = Wave::Sine;
    float frequency = 440;
    float frequencyEnd = 0;  // 0: no sweep
    float duty = 0.5f;
    float gain = 1;
    float start = 0;
    Envelope envelope;
    FilterType filter = FilterType::None;
    float cutoff = 2000, cutoffEnd = 0, resonance = 0.7f;
    float vibratoRate = 0, vibratoDepth = 0;
    float drive = 0;
};

struct Recipe {
    std::vector<Layer> layers;
};

// Reads the layers of a recipe (the "layers" member of `j`); false with every problem in `error`,
// each naming its place ("layers[1].wave: ...").
bool readRecipe(const nlohmann::json& j, Recipe& out, std::string& error);

// Seconds from the start of the sound until its last layer falls silent.
float recipeSeconds(const Recipe& recipe, float noteSeconds = -1);

// Adds the recipe into `out` from sample `at` on, every frequency times `pitch`, each layer held for a
// note of `noteSeconds` (below 0: as an effect). With `wrap` what passes the end continues at the
// start (a seamless loop); otherwise `out` grows to fit.
void renderInto(const Recipe& recipe, std::vector<float>& out, size_t at, float pitch, float noteSeconds,
                uint32_t seed, bool wrap);

// Scales to 16-bit samples; what would pass full scale is scaled down as a whole instead of clipped.
std::vector<int16_t> toPcm16(const std::vector<float>& samples, float gain);

// The same samples played `ratio` times faster (above 1: higher and shorter), by linear interpolation.
std::vector<int16_t> resample(const std::vector<int16_t>& samples, float ratio);

}  // namespace silk::audio
