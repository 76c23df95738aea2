// The sound components in scenes: a PlaySound that sounds as its object appears and a loop that ends
// with it, a bank played by name (an unknown name reported once), and the music of one scene handing
// over to the next one's.

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/capture.h"
#include "engine/audio/play_sound.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"

namespace silk {
namespace {

// Both captures are declared before the world, so they are destroyed after it, and played already
// hears the music that scene A starts in SetUp().
class SoundComponents : public ::testing::Test {
protected:
    void SetUp() override {
        // The echo switch is not part of the fixture and would stay off for later tests, so
        // TearDown() turns it on again.
        log::setEcho(false);
        // Spark and Hum start inactive, so their playOnEnable waits until a test activates them. B
        // and C name the same music file and D has none, which gives three kinds of hand-over: to
        // other music, to the same and to none.
        world.setSceneSource(std::make_unique<TextSceneSource>(std::map<std::string, std::string>{
            {"A", R"({"objects": [
               {"name": "Music", "components": [{"type": "MusicLoop", "fields": {"music": "sounds/music/lobby.json", "fadeSeconds": 0.5}}]},
               {"name": "Spark", "active": false, "components": [{"type": "PlaySound", "fields": {"sound": "sounds/click.json", "playOnEnable": true}}]},
               {"name": "Hum", "active": false, "components": [{"type": "PlaySound", "fields": {"sound": "sounds/drone_hum.json", "playOnEnable": true, "loop": true}}]},
               {"name": "Bank", "components": [{"type": "SoundBank", "fields": {"sounds": [{"name": "hit", "sound": "sounds/web_hit.json", "volume": 0.5}]}}]}]})"},
            {"B", R"({"objects": [{"name": "Music", "components": [{"type": "MusicLoop", "fields": {"music": "sounds/music/level.json"}}]}]})"},
            {"C", R"({"objects": [{"name": "Music", "components": [{"type": "MusicLoop", "fields": {"music": "sounds/music/level.json"}}]}]})"},
            {"D", R"({"objects": []})"}}));
        ASSERT_TRUE(world.loadScene("A"));
        frames(1);
    }
    void TearDown() override { log::setEcho(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60.0f);
    }
    log::Capture log;
    audio::Capture played;
    World world;
};

TEST_F(SoundComponents, EffectsSoundAsTheyAppearAndALoopEndsWithItsObject) {
    // Drops the lobby music heard during SetUp(), so that the list below holds the effects alone.
    played.clear();
    world.findByPath("Spark")->setActive(true);
    world.findByPath("Hum")->setActive(true);
    // No frame runs in between: setActive() itself sets the sounds off, in the order of the calls.
    EXPECT_EQ(played.names(), (std::vector<std::string>{"click", "drone_hum"}));
    EXPECT_TRUE(played.played()[1].loop);
    auto* hum = world.findByPath("Hum")->getComponent<PlaySound>();
    frames(120);
    EXPECT_TRUE(hum->playing()) << "a loop outlasts its sound";
    hum->Play();
    EXPECT_EQ(played.count("drone_hum"), 1) << "playing a loop again leaves it running";
    world.findByPath("Hum")->setActive(false);
    EXPECT_FALSE(hum->playing());

    auto* bank = world.findByPath("Bank")->getComponent<SoundBank>();
    bank->PlaySound("hit");
    // An ASSERT, because the next line reads through the pointer that first() returns and must not
    // run without an entry.
    ASSERT_EQ(played.count("web_hit"), 1);
    // The 0.8 comes from sounds/web_hit.json, so a new volume in that file has to be entered here
    // as well. The product is 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(played.first("web_hit")->volume, 0.5f * 0.8f, 1e-5f) << "the entry's volume times the file's";
    bank->PlaySound("miss");
    bank->PlaySound("miss");
    EXPECT_EQ(log.count("SoundBank has no sound named \"miss\""), 1);
}

TEST_F(SoundComponents, TheNextScenesMusicTakesOverAndTheSameMusicGoesOnUnbroken) {
    AudioSystem& audio = AudioSystem::of(world);
    ASSERT_NE(audio.music(), nullptr);
    EXPECT_EQ(audio.music()->name(), "lobby");
    world.loadScene("B");
    // Two frames are about 0.03 s, so music() names the new loop soon after the switch and does
    // not wait out a fade as long as scene A's 0.5 s.
    frames(2);
    EXPECT_EQ(audio.music()->name(), "level");
    world.loadScene("C");
    // In the switch B's MusicLoop goes and C's arrives with the same file. Stopping the music with
    // the old component and starting it with the new one would count two starts.
    frames(2);
    EXPECT_EQ(played.count("level"), 1) << "the same loop in the next scene is not started again";
    EXPECT_EQ(audio.music()->name(), "level");
    world.loadScene("D");
    frames(2);
    EXPECT_EQ(audio.music(), nullptr) << "a scene without music fades it out";
    // Nothing was cleared in this test, so the lobby from SetUp() heads the list.
    EXPECT_EQ(played.names(), (std::vector<std::string>{"lobby", "level"}));
}

}  // namespace
}  // namespace silk
