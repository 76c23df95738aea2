// Sounds from their text: an effect renders as long as its envelopes say, the same every time, at the
// pitch asked for; a pattern loops seamlessly; bad files are refused with the place of each problem;
// and every shipped sound loads.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/pattern.h"
#include "engine/audio/sound.h"
#include "engine/audio/synth.h"
#include "engine/data/assets.h"

namespace silk::audio {
namespace {

std::shared_ptr<Sound> parse(const std::string& text, std::string& error) { return Sound::parse(text, "sounds/test.json", error); }

// Zero crossings upwards per second: the pitch of a plain wave.
float frequencyOf(const std::vector<int16_t>& s, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return crossings * 44100.0f / static_cast<float>(to - from);
}

TEST(Synth, AnEffectLastsItsEnvelopeAndSoundsAtItsFrequency) {
    std::string error;
    auto s = parse(R"({"volume": 0.5, "voices": 2, "pitchVariation": 1,
        "layers": [{"wave": "sine", "frequency": 441, "attack": 0.01, "decay": 0.1, "sustain": 0.5, "hold": 0.2, "release": 0.1},
                   {"wave": "noise", "gain": 0, "start": 0.5, "decay": 0.05, "release": 0}]})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->isMusic());
    EXPECT_EQ(s->name(), "test");
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_EQ(s->voices(), 2);
    const std::vector<int16_t>& pcm = s->pcm()->samples;
    EXPECT_NEAR(s->pcm()->seconds(), 0.555f, 0.002f) << "the delayed layer's end is the sound's end";
    EXPECT_NEAR(frequencyOf(pcm, 4410, 13230), 441.0f, 3.0f);
    // A quarter-semitone steps up 48 times makes an octave: twice as fast, half as long.
    auto octave = s->pitched(48);
    EXPECT_NEAR(frequencyOf(octave->samples, 2205, 6615), 882.0f, 6.0f);
    EXPECT_NEAR(octave->seconds(), s->pcm()->seconds() / 2, 0.001f);
    EXPECT_EQ(s->pitched(48), octave) << "kept after the first time";

    std::string again;
    EXPECT_EQ(parse(R"({"layers": [{"wave": "noise", "decay": 0.1}]})", again)->pcm()->samples,
              parse(R"({"layers": [{"wave": "noise", "decay": 0.1}]})", again)->pcm()->samples)
        << "noise is seeded, so a sound renders the same in every run";
}

TEST(Synth, LayersThatAddUpPastFullScaleAreScaledDownNotClipped) {
    std::string error;
    auto s = parse(R"({"layers": [{"wave": "square", "frequency": 200, "gain": 3, "decay": 0.2}]})", error);
    ASSERT_TRUE(s) << error;
    int peak = 0, atFull = 0;
    for (int16_t v : s->pcm()->samples) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        atFull += std::abs(static_cast<int>(v)) >= 32767;
    }
    EXPECT_GT(peak, 30000);
    EXPECT_EQ(atFull, 0);
}

TEST(Synth, BadFilesNameEveryProblem) {
    struct Case {
        const char* text;
        std::vector<const char*> problems;
    } cases[] = {
        {"[1, 2]", {"expected an object"}},
        {"{\"layers\": [}", {"parse error"}},
        {R"({"volume": 2, "layers": [{"wave": "sine"}]})", {"volume: must lie between 0 and 1"}},
        {R"({"layers": []})", {"layers: expected a list of one or more layers"}},
        {R"({"layers": [{"wave": "buzz", "frequency": "high", "colour": 1}]})",
         {"layers[0].wave: unknown wave \"buzz\"", "layers[0].frequency: expected a number", "layers[0].colour: unknown key"}},
        {R"({"layers": [{"decay": 0.1, "filter": "notch"}], "loudness": 1})",
         {"layers[0].filter: unknown filter \"notch\"", "loudness: unknown key"}},
        {R"({"layers": [{"hold": 9, "release": 9}]})", {"more than 10 s"}},
        {R"({"tracks": [{"instrument": "bass", "notes": "C2 H2"}], "instruments": {"bass": {"root": "Q", "layers": [{}]}}})",
         {"instruments.bass.root: \"Q\" is not a note name", "tracks[0].notes: step 2: \"H2\" is not a note"}},
        {R"({"tracks": [{"instrument": "lead", "notes": "C4"}], "instruments": {"bass": {"layers": [{}]}}})",
         {"tracks[0].instrument: no instrument \"lead\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(parse(c.text, error), nullptr);
        for (const char* p : c.problems) EXPECT_NE(error.find(p), std::string::npos) << error;
    }
}

TEST(Synth, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    } good[] = {{"A4", 440}, {"A3", 220}, {"C4", 261.63f}, {"C#4", 277.18f}, {"Db4", 277.18f}, {"Bb2", 116.54f}, {"C-1", 8.18f}};
    for (const Case& c : good) {
        float hz = 0;
        EXPECT_TRUE(noteFrequency(c.name, hz)) << c.name;
        EXPECT_NEAR(hz, c.hz, 0.02f) << c.name;
    }
    for (const char* bad : {"", "A", "H4", "A#", "A44", "x", "a4"}) {
        float hz = 0;
        EXPECT_FALSE(noteFrequency(bad, hz)) << bad;
    }
}

TEST(Synth, APatternLoopsItsLongestTrackAndWhatRingsPastTheEndIsHeardAtTheStart) {
    // Two beats at 120 bpm, four steps a beat: one second. The drum track of two steps repeats four
    // times; the last note of the bass rings 0.4 s past the loop's end.
    std::string error;
    auto s = parse(R"({"bpm": 120, "stepsPerBeat": 4, "volume": 0.4,
        "instruments": {"bass": {"root": "A2", "layers": [{"wave": "sine", "frequency": 110, "attack": 0.001, "decay": 0, "sustain": 1, "release": 0.4}]},
                        "drum": {"layers": [{"wave": "noise", "decay": 0.02, "release": 0}]}},
        "tracks": [{"instrument": "bass", "notes": ". . . . . . . A3"},
                   {"instrument": "drum", "gain": 0.5, "notes": "| x . |"}]})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->isMusic());
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    const std::vector<int16_t>& pcm = s->pcm()->samples;
    ASSERT_EQ(pcm.size(), 44100u);
    // The drum at every other step (0.25 s apart), and quiet between.
    auto loud = [&](size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
        return peak;
    };
    EXPECT_GT(loud(22050, 22050 + 400), 1000);
    EXPECT_LT(loud(22050 + 1200, 33075 - 100), 50) << "after the bass's tail, before its note";
    // The A3 (220 Hz, from a root of A2 at 110) starts at 0.875 s and goes on at the loop's start.
    EXPECT_NEAR(frequencyOf(pcm, 38700, 44000), 220.0f, 6.0f);
    EXPECT_NEAR(frequencyOf(pcm, 1000, 8000), 220.0f, 6.0f);
}

TEST(Synth, EveryShippedSoundLoads) {
    registerSoundAssetLoader();
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets::path("sounds"))) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string rel = "sounds/" + std::filesystem::relative(entry.path(), assets::path("sounds")).string();
        std::string error;
        SoundAsset s = SoundAsset::load(rel, error);
        ASSERT_TRUE(s) << rel << ": " << error;
        EXPECT_GT(s->pcm()->samples.size(), 0u) << rel;
        EXPECT_EQ(s->isMusic(), rel.rfind("sounds/music/", 0) == 0) << rel;
    }
    EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace silk::audio
