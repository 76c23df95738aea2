/*
 * Turns JSON recipes into sound samples. readRecipe fills a list of layers, and renderInto runs
 * each one through an oscillator, an optional filter, an optional drive and an envelope, in that
 * order, adding the result to a float buffer. Since layers add to what is there, many notes can be
 * laid into one buffer before toPcm16 scales the sum to 16 bits. recipeSeconds takes its timing
 * from the same Envelope::releaseAt as the rendering, so the two agree on when a layer ends.
 * resample works on finished 16-bit samples.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/field_reader.h"

namespace silk::audio {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Filter coefficients follow a swept cutoff this often (samples); tan() per sample is not needed.
constexpr int kFilterUpdate = 16;
// The loudest a rendered sample may be.
constexpr float kHeadroom = 0.97f;

// Smooths the corners of square and saw waves, which would otherwise alias into a harsh buzz.
float polyBlep(float t, float dt) {
    // `t` is the phase (0 to 1) and `dt` the phase step per sample. Just after the wrap the result
    // climbs from -1 to 0, just before it from 0 to 1, so adding it to a jump from -1 to 1 makes
    // both sides meet at 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// A state-variable filter (the trapezoidal form), stable while its cutoff moves.
struct Svf {
    // ic1 and ic2 are the filter's memory and carry over when tune() changes the coefficients.
    // With a1 to a3 still at 0 a lowpass gives only silence, so tune() must come before the first
    // step().
    float a1 = 0, a2 = 0, a3 = 0, k = 1, ic1 = 0, ic2 = 0;
    void tune(float cutoff, float resonance) {
        // The upper limit, 19845 Hz, keeps the tangent below away from its pole at half the sample
        // rate, which a recipe's cutoff of 22050 would hit.
        cutoff = std::clamp(cutoff, 20.0f, 0.45f * kSampleRate);
        const float g = std::tan(std::numbers::pi_v<float> * cutoff / kSampleRate);
        // Damping is the inverse of resonance: 2 gives 0.5, a sharper peak. The floor of 0.1 holds
        // it to 10 at most.
        k = 1.0f / std::max(resonance, 0.1f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float step(float v0, FilterType type) {
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case FilterType::Lowpass: return v2;
            case FilterType::Highpass: return v0 - k * v1 - v2;
            case FilterType::Bandpass: return v1;
            case FilterType::None: break;
        }
        return v0;
    }
};

uint32_t nextNoise(uint32_t& s) {
    // A xorshift generator. Zero would stay zero for ever, so the caller must start from a nonzero
    // state.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

template <class E> bool named(const std::string& text, std::initializer_list<std::pair<const char*, E>> names, E& out) {
    // On a miss `out` keeps its value, so a layer with an unknown wave stays a sine and its other
    // keys are still checked.
    for (const auto& [name, value] : names)
        if (text == name) return out = value, true;
    return false;
}

void readLayer(const nlohmann::json& j, Layer& l, FieldReader& r, const std::string& where) {
    if (!r.object(j, where)) return;
    r.onlyKeys(j, {"wave", "frequency", "frequencyEnd", "duty", "gain", "start", "attack", "decay", "sustain", "hold",
                   "release", "filter", "cutoff", "cutoffEnd", "resonance", "vibratoRate", "vibratoDepth", "drive"},
               where);
    const std::string wave = r.text(j, "wave", "sine", where);
    if (!named<Wave>(wave, {{"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle},
                            {"noise", Wave::Noise}},
                     l.wave))
        r.fail(member(where, "wave"), "unknown wave \"" + wave + "\" (sine, square, saw, triangle, noise)");
    // The wave must be read first, because the default frequency depends on it. The lower bound of
    // 1 matters too: renderLayer divides by this frequency to find the sweep.
    l.frequency = r.number(j, "frequency", l.wave == Wave::Noise ? 22050.0f : 440.0f, 1, 44100, where);
    // Here 0 is allowed, and means that the pitch stays at `frequency`.
    l.frequencyEnd = r.number(j, "frequencyEnd", 0, 0, 44100, where);
    l.duty = r.number(j, "duty", 0.5f, 0.01f, 0.99f, where);
    l.gain = r.number(j, "gain", 1, 0, 4, where);
    l.start = r.number(j, "start", 0, 0, 10, where);
    Envelope& e = l.envelope;
    e.attack = r.number(j, "attack", e.attack, 0, 10, where);
    e.decay = r.number(j, "decay", e.decay, 0, 10, where);
    e.sustain = r.number(j, "sustain", e.sustain, 0, 1, where);
    e.hold = r.number(j, "hold", e.hold, 0, 10, where);
    e.release = r.number(j, "release", e.release, 0, 10, where);
    const std::string filter = r.text(j, "filter", "none", where);
    if (!named<FilterType>(filter, {{"none", FilterType::None}, {"lowpass", FilterType::Lowpass},
                                    {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}},
                           l.filter))
        r.fail(member(where, "filter"), "unknown filter \"" + filter + "\" (none, lowpass, highpass, bandpass)");
    l.cutoff = r.number(j, "cutoff", 2000, 20, 22050, where);
    l.cutoffEnd = r.number(j, "cutoffEnd", 0, 0, 22050, where);
    l.resonance = r.number(j, "resonance", 0.7f, 0.1f, 20, where);
    l.vibratoRate = r.number(j, "vibratoRate", 0, 0, 100, where);
    l.vibratoDepth = r.number(j, "vibratoDepth", 0, 0, 12, where);
    l.drive = r.number(j, "drive", 0, 0, 20, where);
}

void renderLayer(const Layer& l, std::vector<float>& out, size_t at, float pitch, float noteSeconds, uint32_t seed, bool wrap) {
    const Envelope& e = l.envelope;
    // The layer's length is the time until release plus the release itself. The default envelope,
    // played as an effect, gives 0.005 + 0.1 + 0 + 0.05 = 0.155 seconds.
    const float off = e.releaseAt(noteSeconds);
    const float seconds = off + e.release;
    const size_t n = static_cast<size_t>(std::ceil(seconds * kSampleRate));
    if (n == 0) return;
    const size_t first = at + static_cast<size_t>(std::lround(l.start * kSampleRate));
    if (wrap && out.empty()) return;
    // Growth is filled with zeros since the samples are added, and a buffer that is already long
    // enough keeps its size. The empty test above protects the modulo in the loop.
    if (!wrap && out.size() < first + n) out.resize(first + n, 0.0f);

    const float f0 = l.frequency * pitch;
    const float f1 = (l.frequencyEnd > 0 ? l.frequencyEnd : l.frequency) * pitch;
    // A factor applied once per sample, so that n steps lead from f0 to f1. From 900 to 240 Hz
    // over 9041 samples it is about 0.999854; without a sweep it is exactly 1. `pitch` must be
    // above 0, or the division fails.
    const float sweep = std::pow(f1 / f0, 1.0f / static_cast<float>(n));
    const float c0 = l.cutoff;
    const float c1 = l.cutoffEnd > 0 ? l.cutoffEnd : l.cutoff;
    // The cutoff moves once per block of 16 samples, so its factor covers 16 steps of the sweep at
    // a time.
    const float cutoffSweep = std::pow(c1 / c0, static_cast<float>(kFilterUpdate) / static_cast<float>(n));
    const float drive = l.drive > 0 ? 1.0f + l.drive : 0.0f;
    // Dividing by tanh(drive) keeps an input of 1 at 1. A recipe drive of 1 becomes 2 here, and
    // tanh(2) = 0.964 is scaled back up by 1.037.
    const float driveNorm = drive > 0 ? 1.0f / std::tanh(drive) : 1.0f;

    Svf svf;
    float cutoff = c0;
    float freq = f0;
    float phase = 0;
    uint32_t noise = seed * 2654435761u + 0x9E3779B9u;
    // Zero is the one state nextNoise cannot leave.
    if (noise == 0) noise = 1;
    float held = static_cast<float>(static_cast<int32_t>(nextNoise(noise))) / 2147483648.0f;
    const float dtSample = 1.0f / kSampleRate;

    const bool vibrato = l.vibratoDepth > 0 && l.vibratoRate > 0;
    float wobble = 1;
    float level = 0, levelStep = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * dtSample;
        // Vibrato is slow beside the sample rate: its factor is refreshed with the filter's.
        if (vibrato && i % kFilterUpdate == 0) wobble = std::exp2(l.vibratoDepth / 12.0f * std::sin(kTwoPi * l.vibratoRate * t));
        const float f = freq * wobble;
        // At most half a cycle per sample: the single subtraction after `phase += dt` is then
        // enough to bring the phase below 1, and the two corner zones in polyBlep never overlap.
        // It also means noise draws a new value every second sample at the fastest.
        const float dt = std::min(f * dtSample, 0.5f);
        float v = 0;
        switch (l.wave) {
            case Wave::Sine: v = std::sin(kTwoPi * phase); break;
            case Wave::Square: {
                v = phase < l.duty ? 1.0f : -1.0f;
                v += polyBlep(phase, dt);
                // The falling edge lies at phase = duty, so the phase is shifted to put its wrap
                // there. With duty 0.5, phase 0.5 becomes 1.0 and wraps to 0. The correction is
                // subtracted because this edge goes down.
                float p2 = phase + 1.0f - l.duty;
                if (p2 >= 1.0f) p2 -= 1.0f;
                v -= polyBlep(p2, dt);
                break;
            }
            case Wave::Saw: v = 2.0f * phase - 1.0f - polyBlep(phase, dt); break;
            // Runs from 1 at phase 0 to -1 at 0.5 and back. It has no jump, so it needs no corner
            // correction.
            case Wave::Triangle: v = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
            case Wave::Noise: v = held; break;
        }
        phase += dt;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            if (l.wave == Wave::Noise) held = static_cast<float>(static_cast<int32_t>(nextNoise(noise))) / 2147483648.0f;
        }
        freq *= sweep;

        if (l.filter != FilterType::None) {
            if (i % kFilterUpdate == 0) {
                // Sample 0 starts a block, so the filter is tuned before its first step, and with
                // the starting cutoff, as the sweep is applied afterwards.
                svf.tune(cutoff, l.resonance);
                cutoff *= cutoffSweep;
            }
            v = svf.step(v, l.filter);
        }
        if (drive > 0) v = std::tanh(v * drive) * driveNorm;
        // The envelope too moves slowly: exact at each block's ends, a straight line between.
        if (i % kFilterUpdate == 0) {
            // The envelope and gain come after the drive, so a fading layer gets quieter without
            // its distortion changing.
            level = e.level(t, off) * l.gain;
            const float next = e.level(t + kFilterUpdate * dtSample, off) * l.gain;
            levelStep = (next - level) / kFilterUpdate;
        }
        v *= level;
        level += levelStep;

        size_t index = first + i;
        // A layer longer than the buffer goes round more than once, adding to itself.
        if (wrap) index %= out.size();
        out[index] += v;
    }
}

}  // namespace

// A note of 0 seconds is still a note and releases at once; only a negative length selects the
// effect's own timing. With a real note, `hold` plays no part.
float Envelope::releaseAt(float noteSeconds) const { return noteSeconds >= 0 ? noteSeconds : attack + decay + hold; }

float Envelope::level(float t, float off) const {
    // The level as if no release ever came. The strict comparisons also skip an attack or decay of
    // 0 before it can be a divisor.
    auto before = [this](float x) {
        if (x < attack) return x / attack;
        x -= attack;
        if (x < decay) {
            // The decay is a squared curve, fast at first. Halfway down to a sustain of 0.2 the
            // level is 0.2 + 0.8 * 0.25 = 0.4.
            const float u = 1.0f - x / decay;
            return sustain + (1.0f - sustain) * u * u;
        }
        return sustain;
    };
    if (t < off) return before(t);
    if (release <= 0) return 0.0f;
    const float u = (t - off) / release;
    if (u >= 1.0f) return 0.0f;
    // The release falls from the level reached at `off`, not from the sustain level, so a note cut
    // short during its attack does not jump. Released at 0.5, it is at 0.125 halfway through.
    return before(off) * (1.0f - u) * (1.0f - u);
}

bool readRecipe(const nlohmann::json& j, Recipe& out, std::string& error) {
    FieldReader r(error);
    // Cleared before any check, so a failed read leaves no old layers, though it may leave some of
    // the new ones.
    out.layers.clear();
    auto it = j.find("layers");
    if (it == j.end() || !it->is_array() || it->empty()) {
        r.fail("layers", "expected a list of one or more layers");
        return false;
    }
    // The loop goes on after a bad layer so that one pass reports the problems of them all.
    for (size_t i = 0; i < it->size(); ++i) {
        Layer l;
        readLayer((*it)[i], l, r, "layers[" + std::to_string(i) + "]");
        out.layers.push_back(l);
    }
    return r.ok();
}

float recipeSeconds(const Recipe& recipe, float noteSeconds) {
    float end = 0;
    for (const Layer& l : recipe.layers)
        end = std::max(end, l.start + l.envelope.releaseAt(noteSeconds) + l.envelope.release);
    return end;
}

void renderInto(const Recipe& recipe, std::vector<float>& out, size_t at, float pitch, float noteSeconds, uint32_t seed,
                bool wrap) {
    // Each layer gets its own seed, so two noise layers in a recipe do not play the same noise:
    // seed 0 gives 1 and 2, seed 1 gives 32 and 33.
    for (size_t i = 0; i < recipe.layers.size(); ++i)
        renderLayer(recipe.layers[i], out, at, pitch, noteSeconds, seed * 31u + static_cast<uint32_t>(i) + 1u, wrap);
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples, float gain) {
    // Layers that add up past full scale are brought down as a whole rather than clipped.
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v * gain));
    // A peak of 2 at gain 1 lowers the gain to 0.485, and the loudest sample becomes 31784.
    // Quieter sounds are not raised.
    if (peak > kHeadroom) gain *= kHeadroom / peak;
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return out;
}

std::vector<int16_t> resample(const std::vector<int16_t>& samples, float ratio) {
    // Interpolation needs two samples. Written as a negation, the ratio test also turns away NaN.
    if (samples.size() < 2 || !(ratio > 0)) return samples;
    // Counts the read positions up to the last sample. Five samples at ratio 2 are read at 0, 2
    // and 4, which makes three.
    const size_t n = static_cast<size_t>(static_cast<double>(samples.size() - 1) / ratio) + 1;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * ratio;
        // Stops at the last pair, so that k + 1 stays inside. In the example above, position 4
        // gives k = 3 and u = 1, which is exactly the last sample.
        const size_t k = std::min(static_cast<size_t>(x), samples.size() - 2);
        const double u = x - static_cast<double>(k);
        out[i] = static_cast<int16_t>(std::lround(samples[k] * (1.0 - u) + samples[k + 1] * u));
    }
    return out;
}

}  // namespace silk::audio
