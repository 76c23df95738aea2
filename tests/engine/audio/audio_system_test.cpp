// The audio system's books, on a device that records what it is told: voices and their caps, one
// voice for a sound asked for twice in a frame, the cross-fade from one music loop to the next, the
// mute switch and the holds, and what a capture sees of all that.

#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/capture.h"

namespace silk {
namespace {

using audio::Sound;

// Remembers every call and what each channel plays now.
class RecordingDevice final : public audio::Device {
public:
    // What one channel holds at the moment. The pcm is a bare pointer that keeps nothing alive, so
    // the tests only compare it with nullptr.
    struct Channel {
        const audio::Pcm* pcm = nullptr;
        float volume = 0;
        bool loop = false;
    };
    // The log belongs to the caller and is held by reference, so it must outlive the device. Six
    // channels by default leave 2 to 5 for effects, few enough for a test to fill them all.
    explicit RecordingDevice(std::vector<std::string>& calls, int channels = 6) : calls_(calls), channels_(channels) {
        state.resize(static_cast<size_t>(channels));
    }
    std::string name() const override { return "recording"; }
    int channels() const override { return channels_; }
    void play(int c, const std::shared_ptr<const audio::Pcm>& pcm, float volume, bool loop) override {
        calls_.push_back("play " + std::to_string(c));
        state[c] = {pcm.get(), volume, loop};
    }
    // Not logged: a fade moves volumes frame after frame, and entries for that would upset the
    // tests that look at calls.back() or compare calls.size().
    void setVolume(int c, float volume) override { state[c].volume = volume; }
    void stop(int c) override {
        calls_.push_back("stop " + std::to_string(c));
        // A stopped channel goes back to a null pcm at volume 0, which is how the tests see that
        // nothing plays there.
        state[c] = {};
    }
    void pauseAll(bool paused) override { calls_.push_back(paused ? "pause" : "resume"); }
    std::vector<Channel> state;

private:
    std::vector<std::string>& calls_;
    int channels_;
};

// The samples are a constant 1000, as only the length matters here: 0.5 s gives 22050 of them.
// With the default variation of 0 the pitch stays as it is, so a voice's end can be worked out in
// frames.
std::shared_ptr<Sound> effect(const std::string& name, float seconds, int voices = 4, float variation = 0) {
    return Sound::make(name, Sound::Kind::Effect, std::vector<int16_t>(static_cast<size_t>(seconds * 44100), 1000), 1,
                       variation, voices);
}
// The volume is the sound's own and is multiplied by the one given to playMusic().
std::shared_ptr<Sound> music(const std::string& name, float volume = 1) {
    return Sound::make(name, Sound::Kind::Music, std::vector<int16_t>(44100, 1000), volume);
}

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<RecordingDevice>(calls);
        // Taken before the move, which leaves the unique_ptr empty and the device in the system's
        // hands.
        device = d.get();
        audio = &static_cast<AudioSystem&>(*world.own(std::make_unique<AudioSystem>(world, std::move(d))));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
    }
    std::vector<std::string> calls;  // outlives the world, whose audio system stops its voices
    World world;
    RecordingDevice* device = nullptr;
    // The member hides the namespace of the same name except before ::, where only namespaces,
    // types and templates are looked up, so audio::Capture and audio::VoiceId still resolve.
    AudioSystem* audio = nullptr;
    audio::Capture played;
};

// The frames between two plays of one sound are needed: in the same frame they would merge into
// one voice. They also give the voices different ages, which decides who gives way.
TEST_F(AudioSystemTest, EffectsTakeFreeChannelsGiveWayOldestFirstAndEndWithTheirSound) {
    auto shot = effect("shot", 0.5f, 2);
    auto hit = effect("hit", 0.1f);
    // Channels 0 and 1 are the music's.
    audio::VoiceId a = audio->play(*shot);
    frames(1);
    audio::VoiceId b = audio->play(*shot);
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"play 2", "play 3"}));
    // A third shot is over the cap of two: the first gives way.
    audio::VoiceId c = audio->play(*shot);
    EXPECT_EQ(calls.back(), "play 2");
    EXPECT_FALSE(audio->playing(a)) << "a handle to the voice that gave way reads as ended";
    EXPECT_TRUE(audio->playing(b) && audio->playing(c));
    // Every channel busy: the oldest one-shot gives way.
    audio::VoiceId h1 = audio->play(*hit);
    frames(1);
    audio::VoiceId h2 = audio->play(*hit);
    EXPECT_EQ(calls.back(), "play 5");
    frames(1);
    // Now c is on channel 2, b on 3 and the two hits on 4 and 5. b has run for 3 frames, 0.05 of
    // its 0.5 s, so its channel is taken from it rather than found free.
    audio->play(*hit);
    EXPECT_EQ(calls.back(), "play 3") << "b was the oldest";
    // The hits are a tenth of a second long; after it their channels are free again.
    frames(7);
    EXPECT_FALSE(audio->playing(h1));
    EXPECT_FALSE(audio->playing(h2));
    // Seven frames are 0.117 s, enough for the last hit too, while c is 9 frames old, 0.15 of its
    // 0.5 s.
    EXPECT_EQ(audio->voicesPlaying(), 1) << "only c is left";
    EXPECT_EQ(played.names(), (std::vector<std::string>{"shot", "shot", "shot", "hit", "hit", "hit"}));
}

TEST_F(AudioSystemTest, TheSameSoundTwiceInAFrameIsOneVoiceAtTheLouderVolume) {
    auto coin = effect("coin", 0.3f);
    audio::VoiceId quiet = audio->play(*coin, 0.3f);
    audio::VoiceId loud = audio->play(*coin, 0.9f);
    // The second request raises the volume of the running voice instead of starting another, so
    // both calls return the same id and the capture counts one start for the pair.
    EXPECT_EQ(quiet, loud);
    EXPECT_EQ(audio->voicesPlaying(), 1);
    EXPECT_FLOAT_EQ(device->state[2].volume, 0.9f);
    frames(1);
    // One frame is well within the coin's 0.3 s, so the first voice still sounds beside the new
    // one.
    audio->play(*coin, 0.3f);
    EXPECT_EQ(audio->voicesPlaying(), 2) << "the next frame it is a voice of its own";
    EXPECT_EQ(played.count("coin"), 2);
}

TEST_F(AudioSystemTest, PitchVariesWithinTheSoundsRangeInQuarterSemitones) {
    auto web = effect("web", 0.05f, 16, 1.5f);
    std::vector<float> pitches;
    for (int i = 0; i < 40; ++i) {
        audio->play(*web);
        // Even 1.5 semitones down the sound lasts only 0.05 * 1.09 = 0.055 s, so four frames
        // (0.067 s) see it out before the next play.
        frames(4);
    }
    bool varied = false;
    for (const audio::Played& p : played.played()) {
        // A pitch ratio of 2 is 12 semitones. In quarter steps, semitones * 4 is a whole number,
        // here from -6 to 6.
        const float semitones = 12.0f * std::log2(p.pitch);
        EXPECT_LE(std::fabs(semitones), 1.5f + 1e-4f);
        EXPECT_NEAR(semitones * 4, std::round(semitones * 4), 1e-3f);
        varied = varied || std::fabs(semitones) > 0.1f;
    }
    EXPECT_TRUE(varied);
    played.clear();
    audio->play(*web, 1, 0);
    EXPECT_FLOAT_EQ(played.played().at(0).pitch, 1.0f) << "a variation of 0 asked for plays it as it is";
}

TEST_F(AudioSystemTest, MusicCrossFadesIntoTheNextAndTheSameMusicOnlyMovesItsVolume) {
    auto lobby = music("lobby", 0.5f);
    auto level = music("level");
    audio->playMusic(lobby, 1, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"play 0"}));
    EXPECT_FLOAT_EQ(device->state[0].volume, 0) << "it fades in";
    EXPECT_TRUE(device->state[0].loop);
    // Half of the one-second fade: 0.5 * 0.5 = 0.25. The 40 frames after that bring the time to
    // 1.17 s, past the fade's end.
    frames(30);
    EXPECT_NEAR(device->state[0].volume, 0.25f, 0.01f);
    frames(40);
    EXPECT_FLOAT_EQ(device->state[0].volume, 0.5f) << "the file's own volume";

    audio->playMusic(level, 1, 0.5f);
    EXPECT_EQ(calls.back(), "play 1");
    // A quarter of a second is half of this fade: the lobby is down from 0.5 to 0.25 while the
    // level is up from 0 to 0.5.
    frames(15);
    EXPECT_NEAR(device->state[0].volume, 0.25f, 0.02f);
    EXPECT_NEAR(device->state[1].volume, 0.5f, 0.02f);
    frames(20);
    EXPECT_EQ(calls.back(), "stop 0") << "the old loop is gone once it is silent";
    EXPECT_FLOAT_EQ(device->state[1].volume, 1.0f);

    // Back to the lobby's and, before that fade is through, to the level's again: no new start.
    audio->playMusic(lobby, 1, 1.0f);
    frames(10);
    // Counted after the lobby has started again on channel 0, so the one call still to come is the
    // stop of that channel. The level is still fading out on channel 1 and turns back up there; a
    // restart would add a play.
    const size_t before = calls.size();
    audio->playMusic(level, 1, 1.0f);
    frames(70);
    EXPECT_EQ(calls.size(), before + 1) << calls.back();
    EXPECT_EQ(calls.back(), "stop 0");
    EXPECT_FLOAT_EQ(device->state[1].volume, 1.0f);

    audio->stopMusic(0.2f);
    frames(15);
    EXPECT_EQ(calls.back(), "stop 1");
    EXPECT_EQ(played.names(), (std::vector<std::string>{"lobby", "level", "lobby"}));
}

TEST_F(AudioSystemTest, MutedNothingStartsAndTheMusicComesBackWithTheSound) {
    auto theme = music("theme");
    auto click = effect("click", 0.05f);
    audio->playMusic(theme, 1, 0);
    audio->play(*click);
    audio->setMuted(true);
    EXPECT_EQ(audio->voicesPlaying(), 0);
    EXPECT_EQ(device->state[0].pcm, nullptr) << "the music stops";
    played.clear();
    EXPECT_FALSE(audio->play(*click));
    // Asked for while muted, so it is only remembered, in place of the theme. It starts inside
    // setMuted(false), before another frame runs.
    audio->playMusic(music("other"), 1, 0);
    frames(5);
    EXPECT_TRUE(played.played().empty());

    audio->setMuted(false);
    ASSERT_EQ(played.names(), std::vector<std::string>{"other"}) << "the last music asked for";
    frames(60);
    EXPECT_FLOAT_EQ(device->state[0].volume, 1.0f) << "faded back in";
}

TEST_F(AudioSystemTest, HeldEverythingWaitsAndEffectsAskedForMeanwhileAreDropped) {
    auto click = effect("click", 0.2f);
    audio::VoiceId before = audio->play(*click);
    world.pause(true);  // the app goes to the background
    EXPECT_EQ(calls.back(), "pause");
    audio->hold(audio::Hold::Advertisement, true);
    // Sixty frames are five times the click's 0.2 s, so the voice would be over if its time ran on
    // during a hold.
    frames(60);
    EXPECT_TRUE(audio->playing(before)) << "its time stands still while held";
    EXPECT_FALSE(audio->play(*click));
    audio->playMusic(music("theme"), 1, 0);
    EXPECT_EQ(device->state[0].pcm, nullptr) << "music waits for the hold to end";
    // One hold is enough to keep the device paused, so ending the world's pause resumes nothing
    // until the advertisement's hold ends too.
    world.pause(false);
    EXPECT_EQ(calls.back(), "pause") << "still held by the advertisement";
    audio->hold(audio::Hold::Advertisement, false);
    EXPECT_NE(device->state[0].pcm, nullptr);
    EXPECT_EQ(played.names(), (std::vector<std::string>{"click", "theme"}));
    // 13 frames are 0.217 s, just over the click's full length, none of which was used up before
    // or during the holds.
    frames(13);
    EXPECT_FALSE(audio->playing(before));
}

TEST_F(AudioSystemTest, ANewDeviceTakesOverTheMusic) {
    audio->playMusic(music("theme"), 1, 0);
    // Static because the second device writes to it when the world stops its voices, after this
    // function's locals are gone. A static keeps its entries if the test is repeated in one
    // process, hence the clear().
    static std::vector<std::string> other;
    other.clear();
    auto d = std::make_unique<RecordingDevice>(other);
    RecordingDevice* second = d.get();
    audio->useDevice(std::move(d));
    EXPECT_EQ(calls.back(), "stop 0");
    EXPECT_EQ(other, std::vector<std::string>{"play 0"});
    EXPECT_FLOAT_EQ(second->state[0].volume, 1.0f);
}

}  // namespace
}  // namespace silk
