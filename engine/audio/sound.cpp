/*
 * Turns a sound file's text into a Sound holding rendered PCM, and registers how such assets are
 * loaded. Both loaders read the text and hand it to Sound::parse, which checks the keys, reads a
 * pattern or a recipe, and renders only when no problem was found. pitched later derives retuned
 * copies from that PCM on demand and keeps them in the Sound.
 */
#include "engine/audio/sound.h"

#include <cmath>

#include "engine/audio/field_reader.h"
#include "engine/audio/pattern.h"
#include "engine/audio/synth.h"
#include "engine/core/json.h"
#include "engine/data/assets.h"

namespace silk::audio {

namespace {

// The most a pitch may vary; beyond it an effect stops sounding like itself.
constexpr float kMaxPitchVariation = 12;
// Longer effects belong in music; it keeps a mistyped hold from rendering minutes of sound at load.
constexpr float kMaxEffectSeconds = 10;

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched after the folder is cut off, so a dot in a folder name doesn't matter; "a/b.c.json"
    // gives "b.c".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

float Pcm::seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }

std::shared_ptr<Sound> Sound::parse(const std::string& text, const std::string& path, std::string& error) {
    std::optional<nlohmann::json> parsed = parseJsonBounded(text, kJsonMaxDepth, error);
    if (!parsed) return nullptr;
    const nlohmann::json& j = *parsed;
    FieldReader r(error);
    if (!r.object(j, "")) return nullptr;

    auto sound = std::make_shared<Sound>();
    sound->path_ = path;
    sound->name_ = baseName(path);
    auto pcm = std::make_shared<Pcm>();
    // The key's presence alone decides the kind: a "tracks" that isn't a list is still read as
    // music and fails in readPattern.
    if (j.contains("tracks")) {
        sound->kind_ = Kind::Music;
        r.onlyKeys(j, {"volume", "bpm", "stepsPerBeat", "instruments", "tracks"}, "");
        sound->volume_ = r.number(j, "volume", 1, 0, 1, "");
        Pattern pattern;
        // readPattern counts its problems in a reader of its own, so its text is passed on through
        // r.fail to make r.ok() false as well.
        std::string why;
        if (!readPattern(j, pattern, why)) r.fail("", why);
        if (!r.ok()) return nullptr;
        pcm->samples = toPcm16(renderPattern(pattern), 1.0f);
    } else {
        r.onlyKeys(j, {"volume", "pitchVariation", "voices", "layers"}, "");
        sound->volume_ = r.number(j, "volume", 1, 0, 1, "");
        sound->pitchVariation_ = r.number(j, "pitchVariation", 0, 0, kMaxPitchVariation, "");
        sound->voices_ = r.integer(j, "voices", 4, 1, 16, "");
        Recipe recipe;
        std::string why;
        if (!readRecipe(j, recipe, why)) r.fail("", why);
        // The length is only worked out for a recipe read without problems. Exactly 10 s still
        // passes.
        if (r.ok() && recipeSeconds(recipe) > kMaxEffectSeconds)
            r.fail("", "the effect lasts " + std::to_string(recipeSeconds(recipe)) + " s, more than " +
                           std::to_string(static_cast<int>(kMaxEffectSeconds)) + " s");
        if (!r.ok()) return nullptr;
        std::vector<float> samples;
        renderInto(recipe, samples, 0, 1.0f, -1.0f, 1, false);
        pcm->samples = toPcm16(samples, 1.0f);
    }
    sound->pcm_ = std::move(pcm);
    return sound;
}

std::shared_ptr<Sound> Sound::make(std::string name, Kind kind, std::vector<int16_t> samples, float volume,
                                   float pitchVariation, int voices) {
    auto sound = std::make_shared<Sound>();
    // Copied before the next line moves `name` away. No file is involved, so path and name are the
    // same.
    sound->path_ = name;
    sound->name_ = std::move(name);
    sound->kind_ = kind;
    sound->volume_ = volume;
    sound->pitchVariation_ = pitchVariation;
    sound->voices_ = voices;
    auto pcm = std::make_shared<Pcm>();
    pcm->samples = std::move(samples);
    sound->pcm_ = std::move(pcm);
    return sound;
}

std::shared_ptr<const Pcm> Sound::pitched(int quarters) const {
    if (quarters == 0 || !pcm_) return pcm_;
    auto it = pitched_.find(quarters);
    if (it != pitched_.end()) return it->second;
    auto pcm = std::make_shared<Pcm>();
    // 48 quarter-semitones make an octave: 4 gives 2^(4/48), about 1.06 or one semitone up, and
    // -48 gives 0.5.
    pcm->samples = resample(pcm_->samples, std::exp2(static_cast<float>(quarters) / 48.0f));
    // The map is filled from a const method without a lock, so calls on one sound must not overlap
    // between threads.
    return pitched_.emplace(quarters, std::move(pcm)).first->second;
}

}  // namespace silk::audio

namespace silk {

namespace {
// The initializer is there for its side effect: registration runs while this file's globals are
// set up, and the comma leaves true as the value.
const bool registeredAtStart = (registerSoundAssetLoader(), true);
}

void registerSoundAssetLoader() {
    (void)registeredAtStart;
    AssetLoader<audio::Sound>::kind = "sound";
    AssetLoader<audio::Sound>::load = [](const std::string& path, std::string& error) -> std::shared_ptr<audio::Sound> {
        std::string text;
        if (!assets::readText(path, text, error)) return nullptr;
        return audio::Sound::parse(text, path, error);
    };
    // Rendering is the costly part of a sound and touches nothing shared: a scene loading in the
    // background has its sounds rendered on its worker.
    AssetPrefetch::add<audio::Sound>(
        "sounds/", [](const std::string& path, const std::string& file, std::string& error) -> std::shared_ptr<audio::Sound> {
            std::string text;
            // Read from `file` but parsed under `path`, so the Sound's path and name come from
            // `path`, as with the loader above.
            if (!assets::readText(file, text, error)) return nullptr;
            return audio::Sound::parse(text, path, error);
        });
}

}  // namespace silk
