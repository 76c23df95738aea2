/*
 * Turns a JSON pattern into one loop of float samples in two stages. readPattern fills a Pattern,
 * reading instruments before tracks because readNotes stores pitches as ratios to the instrument's
 * root. renderPattern then renders each distinct note once and adds it into the loop at its steps.
 * Rendering relies on what reading checked, namely that each track names a known instrument and
 * has at least one step, so a Pattern for which readPattern returned false must not be rendered.
 */
#include "engine/audio/pattern.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "engine/audio/field_reader.h"

namespace silk::audio {

namespace {

// Longer loops would be a song, not a pattern, and would cost more to render at load than they should.
constexpr int kMaxSteps = 512;

// One track's notes from its text; false with the reason.
bool readNotes(const std::string& text, const Pattern::Instrument& instrument, Pattern::Track& track, std::string& why) {
    // For "C2 - . G1" this gives C2 at step 0 lasting 2 steps, a rest, and G1 at step 3, with a
    // length of 4.
    std::istringstream in(text);
    std::string token;
    int step = 0;
    Pattern::Note* last = nullptr;  // the note a "-" extends
    while (in >> token) {
        // A bar line takes no step, so a "-" after it still extends the note before it.
        if (token == "|") continue;
        if (step >= kMaxSteps) {
            why = "more than " + std::to_string(kMaxSteps) + " steps";
            return false;
        }
        if (token == ".") {
            last = nullptr;
        } else if (token == "-") {
            // After a rest or at the very start there is nothing to extend, and "-" counts as a
            // silent step.
            if (last) ++last->steps;
        } else {
            Pattern::Note note;
            note.step = step;
            size_t from = 0;
            // The `<=` gives a trailing "+" one more round: "C4+" leaves an empty second part,
            // which is refused as a note instead of being dropped.
            while (from <= token.size()) {
                const size_t plus = token.find('+', from);
                const std::string part = token.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                float hz = 0;
                if (part == "x") {
                    note.pitches.push_back(1.0f);
                } else if (noteFrequency(part, hz)) {
                    note.pitches.push_back(hz / instrument.rootHz);
                } else {
                    why = "step " + std::to_string(step + 1) + ": \"" + part + "\" is not a note (C4, F#3, Bb2, x, . or -)";
                    return false;
                }
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            track.notes.push_back(note);
            // Taken anew after each push_back, which may move the notes and leave an older pointer
            // dangling.
            last = &track.notes.back();
        }
        ++step;
    }
    if (step == 0) {
        why = "no steps";
        return false;
    }
    track.length = step;
    return true;
}

}  // namespace

int Pattern::steps() const {
    int n = 0;
    for (const Track& t : tracks) n = std::max(n, t.length);
    return n;
}

bool noteFrequency(const std::string& name, float& hz) {
    // Semitones above C, since octave numbers change at C and not at A.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    if (i >= name.size()) return false;
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') negative = true, ++i;
    // Exactly one digit must remain, so "C10" and "A-" are refused.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    octave = (name[i] - '0') * (negative ? -1 : 1);
    // MIDI numbering: A4 is (4 + 1) * 12 + 9 = 69, which gives 440 Hz below, and 12 more doubles
    // the frequency. Cb4 comes to 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    hz = 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
    return true;
}

bool readPattern(const nlohmann::json& j, Pattern& out, std::string& error) {
    FieldReader r(error);
    out = Pattern{};
    out.bpm = r.number(j, "bpm", 100, 20, 400, "");
    out.stepsPerBeat = r.integer(j, "stepsPerBeat", 2, 1, 16, "");

    auto instruments = j.find("instruments");
    if (instruments == j.end() || !instruments->is_object() || instruments->empty()) {
        r.fail("instruments", "expected an object naming one or more instruments");
        return false;
    }
    for (auto it = instruments->begin(); it != instruments->end(); ++it) {
        const std::string where = "instruments." + it.key();
        if (!r.object(*it, where)) continue;
        r.onlyKeys(*it, {"root", "layers"}, where);
        Pattern::Instrument instrument;
        const std::string root = r.text(*it, "root", "C4", where);
        if (!noteFrequency(root, instrument.rootHz)) r.fail(member(where, "root"), "\"" + root + "\" is not a note name");
        std::string why;
        if (!readRecipe(*it, instrument.recipe, why)) r.fail(where, why);
        out.instruments.emplace(it.key(), std::move(instrument));
    }

    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array() || tracks->empty()) {
        r.fail("tracks", "expected a list of one or more tracks");
        return false;
    }
    for (size_t i = 0; i < tracks->size(); ++i) {
        const nlohmann::json& t = (*tracks)[i];
        const std::string where = "tracks[" + std::to_string(i) + "]";
        if (!r.object(t, where)) continue;
        r.onlyKeys(t, {"instrument", "gain", "notes"}, where);
        Pattern::Track track;
        track.instrument = r.text(t, "instrument", "", where);
        track.gain = r.number(t, "gain", 1, 0, 4, where);
        auto instrument = out.instruments.find(track.instrument);
        if (instrument == out.instruments.end()) {
            r.fail(member(where, "instrument"), "no instrument \"" + track.instrument + "\"");
            // Without the instrument's root the notes can't be turned into ratios, so they are not
            // read.
            continue;
        }
        std::string why;
        if (!readNotes(r.text(t, "notes", "", where), instrument->second, track, why)) r.fail(member(where, "notes"), why);
        out.tracks.push_back(std::move(track));
    }
    return r.ok();
}

std::vector<float> renderPattern(const Pattern& pattern) {
    const int steps = pattern.steps();
    // Kept fractional, and each start is rounded from the loop's beginning, so rounding errors
    // don't add up over the steps.
    const double stepSamples = static_cast<double>(pattern.stepSeconds()) * kSampleRate;
    std::vector<float> out(static_cast<size_t>(std::lround(stepSamples * steps)), 0.0f);
    if (out.empty()) return out;
    // A note that comes back (a drum, a bass line) is rendered once: the same instrument at the same
    // pitch for the same length sounds the same every time.
    struct Key {
        // Gain is left out because it is applied while mixing, so tracks at different gains can
        // share one rendering.
        const Pattern::Instrument* instrument;
        float pitch;
        int steps;
        bool operator<(const Key& o) const {
            return std::tie(instrument, pitch, steps) < std::tie(o.instrument, o.pitch, o.steps);
        }
    };
    std::map<Key, std::vector<float>> rendered;
    // Advances only when a note is rendered, in track order, so the same pattern hands out the
    // same seeds.
    uint32_t seed = 1;
    for (const Pattern::Track& track : pattern.tracks) {
        const Pattern::Instrument& instrument = pattern.instruments.at(track.instrument);
        // With 6 steps in all and a length of 4, the second pass plays steps 4 and 5 and is cut at
        // 6. The length must be above 0, or the product would stay 0 and the loop would not end.
        for (int repeat = 0; repeat * track.length < steps; ++repeat) {
            for (const Pattern::Note& n : track.notes) {
                const int step = repeat * track.length + n.step;
                // Notes are in step order, so those after this one lie past the end too.
                if (step >= steps) break;
                const float seconds = static_cast<float>(n.steps) * pattern.stepSeconds();
                for (float pitch : n.pitches) {
                    std::vector<float>& note = rendered[Key{&instrument, pitch, n.steps}];
                    if (note.empty()) renderInto(instrument.recipe, note, 0, pitch, seconds, seed++, false);
                    // What rings past the loop's end goes on at its start.
                    size_t at = static_cast<size_t>(std::lround(stepSamples * step)) % out.size();
                    for (size_t i = 0; i < note.size();) {
                        // In a loop of 1000 samples, a note of 250 starting at 900 puts 100 at the
                        // end and 150 at the start. A note longer than the loop goes round again.
                        const size_t run = std::min(note.size() - i, out.size() - at);
                        for (size_t k = 0; k < run; ++k) out[at + k] += note[i + k] * track.gain;
                        i += run;
                        at = 0;
                    }
                }
            }
        }
    }
    return out;
}

}  // namespace silk::audio
