#pragma once
// A sound file under assets/sounds/: a sound effect (a synthesizer recipe, engine/audio/synth.h) or a
// music loop (a pattern, engine/audio/pattern.h, told apart by its "tracks"), rendered to PCM when the
// file is first loaded and kept in the assets library (engine/data/assets.h) while the asset folder
// stays. Scenes name one
// by path, as any asset:
//
//   {"type": "PlaySound", "fields": {"sound": "sounds/web_shot.json"}}
//
// Beside the recipe, an effect's file may give its volume (0..1), a pitch variation (semitones either
// way, drawn anew for every play) and how many voices of it may sound at once ("voices"; the oldest
// gives way). A music file gives its volume.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"

namespace silk::audio {

// 16-bit mono samples at kSampleRate.
struct Pcm {
    std::vector<int16_t> samples;
    float seconds() const;
};

class Sound {
public:
    enum class Kind { Effect, Music };

    // Parses and renders a sound file's text; null with every problem in `error`.
    static std::shared_ptr<Sound> parse(const std::string& text, const std::string& path, std::string& error);
    // A sound made in code (tests, benchmarks).
    static std::shared_ptr<Sound> make(std::string name, Kind kind, std::vector<int16_t> samples, float volume = 1,
                                       float pitchVariation = 0, int voices = 4);

    const std::string& path() const { return path_; }
    // The file's name without folder and extension ("web_shot"): what captures and logs show.
    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isMusic() const { return kind_ == Kind::Music; }
    float volume() const { return volume_; }
    float pitchVariation() const { return pitchVariation_; }
    int voices() const { return voices_; }

    const std::shared_ptr<const Pcm>& pcm() const { return pcm_; }
    // The sound `quarters` quarter-semitones higher (negative: lower), resampled on first use and kept.
    std::shared_ptr<const Pcm> pitched(int quarters) const;

private:
    std::string path_, name_;
    Kind kind_ = Kind::Effect;
    float volume_ = 1;
    float pitchVariation_ = 0;
    int voices_ = 4;
    std::shared_ptr<const Pcm> pcm_;
    mutable std::map<int, std::shared_ptr<const Pcm>> pitched_;
};

}  // namespace silk::audio

namespace silk {
using SoundAsset = Asset<audio::Sound>;
// Installs the loader that scene files reach sound paths through (also done at start-up).
void registerSoundAssetLoader();
}  // namespace silk
