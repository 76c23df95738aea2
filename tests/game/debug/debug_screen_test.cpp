// The testers' debug screen, from its template, driven as a tester drives it: two taps on the hidden
// button, taps on its controls, an index typed into its field. Its level list is the tests' own.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/element_entry.h"
#include "game/core/global_config.h"
#include "game/core/save/save_system.h"
#include "game/core/spider_skins.h"
#include "game/debug/debug_menu_button.h"
#include "game/debug/debug_screen.h"
#include "tests/game/debug/debug_fixture.h"

namespace {

using debugtest::DebugTest;

// An element selector's entry as a level kind makes one: it only counts being shown open.
class ProbeEntry : public ElementEntry {
public:
    int opened = 0;
    static void describe(silk::Describe<ProbeEntry>& d) { d.base<ElementEntry>(); }
    void SetOpened() override { ++opened; }
};
SILK_COMPONENT(ProbeEntry);

// A scene as the lobby or a level kind has it: the configuration, the hero's rig, the save manager
// (which saves and reloads at every scene change), an interface canvas with the debug screen as its
// last child, and the hidden button.
std::string room(const std::string& marker) {
    return R"({"objects": [
      {"name": ")" + marker + R"("},
      {"template": "templates/global_config.json"},
      {"template": "templates/save_manager.json"},
      {"template": "templates/hero.json"},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
          {"name": "Later", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "x"}}]}]},
        {"name": "Entries", "children": [
          {"name": "Shown", "components": [{"type": "ProbeEntry"}]},
          {"name": "Closed", "active": false, "components": [{"type": "ProbeEntry"}]}]},
        )" + debugtest::debugScreenFromTemplate() + R"(]},
      )" + debugtest::kDebugButtonFromTemplate + R"(,
      {"name": "FollowCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                                              {"type": "PositionFollower", "fields": {"_character": null}}], "children": [
        {"name": "Mark", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "StickCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": "#FF000080"}},
                                         {"type": "Joystick"}], "children": [
          {"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": "#00FF00FF"}}]}]}]}
    ]})";
}

constexpr const char* kScreen = "Canvas/DebugScreen";
constexpr const char* kButton = "DebugMenuButton/Tap";

class DebugScreenTest : public DebugTest {
protected:
    void SetUp() override {
        DebugTest::SetUp();
        useScenes(world, {{"Room", room("RoomMarker")},
                          {"Room2", room("Room2Marker")},
                          {"FixA", debugtest::levelScene("FixA")},
                          {"FixB", debugtest::levelScene("FixB")},
                          {"FixC", debugtest::levelScene("FixC")}});
        ASSERT_TRUE(world.loadScene("Room"));
        frames(world, 2);
    }
    DebugScreen& screen() { return *world.findObjectOfType<DebugScreen>(true); }
    SpiderSkins& rig() { return *world.findObjectOfType<SpiderSkins>(); }
    void open() {
        ASSERT_TRUE(play(std::string("tap-ui ") + kButton + "\ntap-ui " + kButton));
        ASSERT_TRUE(shown(kScreen));
    }
    std::string tap(const std::string& control) { return std::string("tap-ui ") + kScreen + "/" + control + "\n"; }
    std::string saveBytes() {
        SaveSystem::Save();
        std::ifstream in(SaveSystem::SavePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DebugScreenTest, EverySecondTapOnTheHiddenButtonOpensIt) {
    EXPECT_FALSE(shown(kScreen)) << "it hides itself before its first frame";
    ASSERT_TRUE(play(std::string("tap-ui ") + kButton));
    EXPECT_FALSE(shown(kScreen));
    ASSERT_TRUE(play(std::string("tap-ui ") + kButton));
    EXPECT_TRUE(shown(kScreen));
    EXPECT_EQ(world.findObjectOfType<DebugMenuButton>()->_tapsCount, 0);

    ASSERT_TRUE(play(tap("Close")));
    EXPECT_FALSE(shown(kScreen));
    ASSERT_TRUE(play(std::string("tap-ui ") + kButton));
    EXPECT_FALSE(shown(kScreen)) << "the count starts again after opening";
    ASSERT_TRUE(play(std::string("tap-ui ") + kButton));
    EXPECT_TRUE(shown(kScreen));
}

TEST_F(DebugScreenTest, LoadsTheLevelAtTheTypedIndexAndNothingPastTheList) {
    SaveData::globalLevelNumber = 5;
    open();
    ASSERT_TRUE(play(std::string("text ") + kScreen + "/Level 3\n" + tap("Load")));
    EXPECT_EQ(activeName(world), "Room");
    EXPECT_NE(screen()._messageText->text().find("共 3 个"), std::string::npos) << screen()._messageText->text();
    EXPECT_TRUE(log_.contains(silk::log::Level::Error, "there is no level 3 in a list of 3; nothing is loaded"));

    ASSERT_TRUE(play(std::string("text ") + kScreen + "/Level 1\n" + tap("Load")));
    EXPECT_EQ(activeName(world), "FixB");
    EXPECT_EQ(SaveData::globalLevelNumber, 5);
}

TEST_F(DebugScreenTest, AForcedLookSurvivesASceneChangeAndIsNeverSaved) {
    const std::string selected = rig().suitMaterial();  // the catalogue's skin, dressed by GlobalConfig
    open();
    ASSERT_TRUE(play(tap("Looks/Look4")));  // Punk
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, 4);
    EXPECT_EQ(rig().suitMaterial(), "materials/suit_punk.json");
    ASSERT_NE(rig().suitMaterial(), selected);

    // The save manager saves on the way out and reloads on the way in; the new scene's configuration
    // leaves the selected skin off and its debug screen dresses the rig again.
    ASSERT_TRUE(world.loadScene("Room2"));
    frames(world, 2);
    ASSERT_TRUE(world.findByPath("Room2Marker"));
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, 4);
    EXPECT_EQ(rig().suitMaterial(), "materials/suit_punk.json");
    EXPECT_TRUE(rig()._punkObjects.at(0)->activeSelf());

    // A model look too: the rig switches models in the next scene as well.
    open();
    ASSERT_TRUE(play(tap("Looks/Look9")));  // SpiderPig
    ASSERT_TRUE(world.loadScene("Room"));
    frames(world, 2);
    EXPECT_TRUE(rig()._spiderPig->activeSelf());
    EXPECT_FALSE(rig()._spiderMan->activeSelf());

    // The save file is the same byte for byte with the look forced or not, and a new run has none.
    const std::string forced = saveBytes();
    SaveData::globalLastSelectedSpidermaterial = SaveData::kNoForcedSkin;
    EXPECT_EQ(saveBytes(), forced);
    SaveData::globalLastSelectedSpidermaterial = 9;
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, 9) << "a load leaves the run's look alone";
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, SaveData::kNoForcedSkin);
}

TEST_F(DebugScreenTest, OpenAllWebsOpensEveryElementAndShowsTheEntriesOpen) {
    GlobalConfig* config = world.findObjectOfType<GlobalConfig>();
    ASSERT_FALSE(config->openAllElements);
    open();
    ASSERT_TRUE(play(tap("OpenAllWebs")));
    EXPECT_TRUE(config->openAllElements);
    EXPECT_EQ(world.findByPath("Canvas/Entries/Shown")->getComponent<ProbeEntry>()->opened, 1);
}

TEST_F(DebugScreenTest, HidingTheInterfaceLeavesTheScreenItsButtonAndTheStickWorking) {
    auto image = [&](const char* path) { return world.findByPath(path)->getComponent<silk::ui::Image>(); };
    auto text = [&](const char* path) { return world.findByPath(path)->getComponent<silk::ui::Text>(); };
    open();
    ASSERT_TRUE(play(tap("HideUI")));
    EXPECT_FALSE(image("Canvas/Hud")->enabled());
    EXPECT_FALSE(text("Canvas/Hud/Later")->enabled()) << "inactive labels too, so they stay hidden when they appear";
    EXPECT_FALSE(image("FollowCanvas/Mark")->enabled());
    EXPECT_EQ(image("StickCanvas/Stick/Knob")->color().a, 0.0f);
    EXPECT_EQ(image("StickCanvas/Stick/Knob")->color().g, 1.0f);
    EXPECT_NEAR(image("StickCanvas/Stick")->color().a, 128 / 255.0f, 1e-3f) << "the stick's own image is its touch area";
    EXPECT_TRUE(image("Canvas/DebugScreen/Backdrop")->enabled());
    EXPECT_TRUE(image(kButton)->enabled());

    // The screen can be closed and opened again with the interface hidden, and shows it again.
    ASSERT_TRUE(play(tap("Close")));
    open();
    ASSERT_TRUE(play(tap("ShowUI")));
    EXPECT_TRUE(image("Canvas/Hud")->enabled());
    EXPECT_TRUE(text("Canvas/Hud/Later")->enabled());
    EXPECT_TRUE(image("FollowCanvas/Mark")->enabled());
    EXPECT_EQ(image("StickCanvas/Stick/Knob")->color().a, 1.0f);
}

}  // namespace
