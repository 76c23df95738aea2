// The player's sound switch and the controls' sounds, tapped as a finger would: the choice is kept in
// the settings store and holds in the next run from its first scene; the switch's icon follows it;
// buttons click, toggles tick, a control with clickSound off stays quiet, and two UiSounds in a scene
// still make one click.

#include "engine/app/sound_switch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/audio/capture.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace silk {
namespace {

// Plays whole runs of a small program against a temporary data folder, so that what one run stores
// can be seen in the next. Each run builds a new world, applies the stored choice, loads this
// scene and then receives taps at the centres of its controls. The three controls are 200 units in
// size and 400 apart, so a tap meant for one cannot land on another. The icon takes no raycasts,
// which lets a tap on it reach the switch behind. Sounds are captured across all the runs of a
// test.
const char* kScene = R"({"objects": [
  {"name": "Sounds", "components": [{"type": "UiSounds", "fields": {"click": "sounds/click.json", "toggle": "sounds/toggle.json"}},
                                    {"type": "UiSounds", "fields": {"click": "sounds/click.json"}}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"id": "switch", "name": "Switch", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [0, 400]}},
      {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": true}},
      {"type": "SoundSwitch", "fields": {"toggle": "switch", "icon": "icon", "onSprite": "sprites/sound_on.png", "offSprite": "sprites/sound_off.png"}}],
     "children": [{"id": "icon", "name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]},
    {"name": "Button", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Quiet", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200], "anchoredPosition": [0, -400]}},
                                     {"type": "Image"}, {"type": "Button", "fields": {"clickSound": false}}]}]}]})";

class SoundSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/silk-sound-switch-XXXXXX";
        folder_ = mkdtemp(pattern);
        // Has to come before the first run reads its settings. A new folder for each test means no
        // stored choice is carried over from another.
        setDataFolder(folder_);
    }
    void TearDown() override {
        // The data folder is reset before the directory is deleted, so it does not go on naming a
        // path that is gone.
        setDataFolder("");
        std::filesystem::remove_all(folder_);
        log::setEcho(true);
    }
    // A run of the program: a world whose audio starts from the stored choice, with the scene loaded.
    std::unique_ptr<World> run() {
        auto world = std::make_unique<World>();
        // Comes before the scene is loaded, so that the stored choice already holds when the
        // scene's components come to life.
        applyStoredSoundChoice(*world);
        world->setSceneSource(std::make_unique<TextSceneSource>(std::map<std::string, std::string>{{"S", kScene}}));
        EXPECT_TRUE(world->loadScene("S"));
        world->frame(1.0f / 60.0f);
        return world;
    }
    // Looks up where the control is on the screen and sends a finger there through the input
    // script, so the tap takes the same way as a player's.
    void tap(World& world, const std::string& path) {
        Vector2 at;
        ASSERT_TRUE(ui::UiSystem::of(world).screenCenter(*world.findByPath(path), at)) << path;
        Input::of(world).script().tap(at.x, at.y);
        // The tap is only queued above; these frames carry the press and the release through to
        // the control.
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
    }
    std::string icon(World& world) { return world.findByPath("Canvas/Switch/Icon")->getComponent<ui::Image>()->sprite().path(); }

    std::string folder_;
    log::Capture log_;
    audio::Capture played;
};

TEST_F(SoundSwitchTest, TheChoiceIsKeptAndHoldsInTheNextRun) {
    {
        auto world = run();
        EXPECT_FALSE(AudioSystem::of(*world).muted()) << "on by default";
        EXPECT_EQ(icon(*world), "sprites/sound_on.png");
        tap(*world, "Canvas/Switch");
        EXPECT_TRUE(AudioSystem::of(*world).muted());
        // The fallback of -1 is neither on nor off, so reading 0 proves that the choice was really
        // written.
        EXPECT_EQ(Settings::instance().getInt(kSoundOnSetting, -1), 0);
        EXPECT_EQ(icon(*world), "sprites/sound_off.png");
        tap(*world, "Canvas/Button");
        EXPECT_EQ(played.names(), std::vector<std::string>{}) << "turned off with no tick, and no click after";
    }
    {
        // A world with no scene, so the mute can only come from the settings store and not from
        // the SoundSwitch component.
        World before;
        applyStoredSoundChoice(before);
        EXPECT_TRUE(AudioSystem::of(before).muted()) << "the next run is quiet from its first scene";
        auto world = run();
        // The scene text says isOn is true, so finding it off shows that the stored choice
        // overrides the scene.
        EXPECT_FALSE(world->findByPath("Canvas/Switch")->getComponent<ui::Toggle>()->isOn());
        EXPECT_EQ(icon(*world), "sprites/sound_off.png");
        tap(*world, "Canvas/Switch");
        EXPECT_FALSE(AudioSystem::of(*world).muted());
        EXPECT_EQ(Settings::instance().getInt(kSoundOnSetting, -1), 1);
        // The capture belongs to the fixture and spans both runs, so this single entry also
        // confirms that the first run stayed silent.
        EXPECT_EQ(played.names(), std::vector<std::string>{"toggle"}) << "turned on, it ticks";
    }
    EXPECT_FALSE(log_.contains(log::Level::Error, ""));
}

TEST_F(SoundSwitchTest, ButtonsClickOnceAndAQuietOneDoesNot) {
    auto world = run();
    tap(*world, "Canvas/Button");
    // The whole list is compared, so a second click from the other UiSounds would fail here.
    EXPECT_EQ(played.names(), std::vector<std::string>{"click"}) << "two UiSounds, one click";
    tap(*world, "Canvas/Quiet");
    // Still the one click from the first button; the tap on Quiet has added none.
    EXPECT_EQ(played.count("click"), 1);
}

}  // namespace
}  // namespace silk
