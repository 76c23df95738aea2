#pragma once
// Music as text: a short loop of a few bars, its instruments written as synthesizer recipes and its
// tracks as one token per step. Rendered once, at load, to one seamless loop of PCM.
//
//   {"bpm": 96, "stepsPerBeat": 2,
//    "instruments": {"bass": {"root": "C2", "layers": [{"wave": "triangle", "frequency": 65.4, ...}]},
//                    "hat": {"layers": [{"wave": "noise", "decay": 0.03, "filter": "highpass", ...}]}},
//    "tracks": [{"instrument": "bass", "gain": 0.8, "notes": "C2 - . G1 | A1 - . E2"},
//               {"instrument": "hat", "gain": 0.3, "notes": "x . x ."}]}
//
// A token is a note name (C4, F#3, Bb2), notes sounding together joined by "+" (C4+E4+G4), "x" for the
// instrument at its root pitch (drums), "." for a rest, or "-" to let the note before go on. "|" only
// helps the eye. An instrument's layer frequencies are the ones its root note sounds at (default C4);
// other notes scale them. A track shorter than the longest repeats until the loop ends; what rings on
// past the loop's end is heard at its start, so the loop has no seam.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"

namespace silk::audio {

struct Pattern {
    struct Instrument {
        Recipe recipe;
        float rootHz = 261.63f;
    };
    struct Note {
        int step = 0;
        int steps = 1;               // how long it lasts, in steps
        std::vector<float> pitches;  // ratios to the instrument's root
    };
    struct Track {
        std::string instrument;
        float gain = 1;
        int length = 0;  // steps before it repeats
        std::vector<Note> notes;
    };

    float bpm = 100;
    int stepsPerBeat = 2;
    std::map<std::string, Instrument> instruments;
    std::vector<Track> tracks;

    int steps() const;
    float stepSeconds() const { return 60.0f / bpm / static_cast<float>(stepsPerBeat); }
    float seconds() const { return stepSeconds() * static_cast<float>(steps()); }
};

// A note name's frequency ("A4" 440 Hz, "C#3", "Bb2"); false when it is not one.
bool noteFrequency(const std::string& name, float& hz);

// Reads the tempo, instruments and tracks of `j` (other members are the caller's); false with every
// problem in `error`.
bool readPattern(const nlohmann::json& j, Pattern& out, std::string& error);

// One loop of the pattern.
std::vector<float> renderPattern(const Pattern& pattern);

}  // namespace silk::audio
