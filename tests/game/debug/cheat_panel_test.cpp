// The testers' cheat panel, from its template, driven as a tester drives it: fingers held on the
// screen, taps on its buttons, an index typed into its field. Its level list is the tests' own.
#include "game/core/levels_loader.h"
#include "game/core/save/save_data.h"
#include "game/debug/vemro_cheater.h"
#include "tests/game/debug/debug_fixture.h"

namespace {

using debugtest::DebugTest;

constexpr const char* kPanel = "VemroCheater/Canvas/Panel";
constexpr const char* kField = "VemroCheater/Canvas/Panel/Level";
constexpr const char* kSetting = "CheatLevelIndex";

class CheatPanel : public DebugTest {
protected:
    void SetUp() override {
        DebugTest::SetUp();
        useScenes(world, {{"Hub", R"({"objects": [{"name": "HubMarker"}, )" + debugtest::cheaterFromTemplate() + "]}"},
                          {"FixA", debugtest::levelScene("FixA")},
                          {"FixB", debugtest::levelScene("FixB")},
                          {"FixC", debugtest::levelScene("FixC")}});
        ASSERT_TRUE(world.loadScene("Hub"));
        frames(world, 1);
        ASSERT_TRUE(VemroCheater::mInstance);
    }
    VemroCheater& cheater() { return *VemroCheater::mInstance; }
    // Four fingers held until the panel opens, then lifted.
    void open() {
        ASSERT_TRUE(play("touches 4\nwait 10.1\ntouches 0"));
        ASSERT_TRUE(shown(kPanel));
    }
    std::string message() { return cheater().MessageText->text(); }
};

TEST_F(CheatPanel, OpensOnlyAfterTenSecondsOfFourFingersWithoutABreak) {
    // The template's own: its counter's name, and the panel closed.
    EXPECT_EQ(cheater().LevelSaveStr, kSetting);
    EXPECT_FALSE(shown(kPanel));

    ASSERT_TRUE(play("touches 3\nwait 60"));
    EXPECT_FALSE(shown(kPanel)) << "three fingers never open it";
    EXPECT_EQ(cheater().mTimeCount, 0.0f);

    // Six seconds, one finger up for a frame, six more: the lift started the count again.
    ASSERT_TRUE(play("touches 4\nwait 6\ntouches 3\nframes 1"));
    EXPECT_EQ(cheater().mTimeCount, 0.0f);
    ASSERT_TRUE(play("touches 4\nwait 6"));
    EXPECT_FALSE(shown(kPanel));
    const float held = cheater().mTimeCount;
    EXPECT_NEAR(held, 6.0f, 0.1f);
    // Just short of ten seconds, then just past them.
    ASSERT_TRUE(play("wait " + std::to_string(10.0f - held - 0.1f)));
    EXPECT_FALSE(shown(kPanel));
    ASSERT_TRUE(play("wait 0.1"));
    EXPECT_TRUE(shown(kPanel));

    // More fingers count too; the panel closes by its button and stays closed once they are up.
    ASSERT_TRUE(play("touches 0\ntap-ui VemroCheater/Canvas/Panel/Close"));
    EXPECT_FALSE(shown(kPanel));
    ASSERT_TRUE(play("touches 6\nwait 10.1\ntouches 0"));
    EXPECT_TRUE(shown(kPanel));
}

TEST_F(CheatPanel, SkipsThroughTheListOnItsOwnCounterAndLeavesTheLevelNumberAlone) {
    SaveData::globalLevelNumber = 7;
    open();
    ASSERT_FALSE(settings().has(kSetting));
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Skip"));
    EXPECT_EQ(activeName(world), "FixB") << "a first skip loads entry 1";
    EXPECT_EQ(settings().getInt(kSetting, -1), 1);
    EXPECT_EQ(SaveData::globalLevelNumber, 7);

    // The panel came along with the run: it is still open in the new scene.
    ASSERT_TRUE(shown(kPanel));
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Skip"));
    EXPECT_EQ(activeName(world), "FixC");
    EXPECT_EQ(settings().getInt(kSetting, -1), 2);

    // Past the end: counted, nothing loaded.
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Skip"));
    EXPECT_EQ(activeName(world), "FixC");
    EXPECT_EQ(settings().getInt(kSetting, -1), 3);
    EXPECT_NE(message().find("未加载"), std::string::npos) << message();
    EXPECT_EQ(SaveData::globalLevelNumber, 7);
}

TEST_F(CheatPanel, JumpsToATypedIndexAndStoresEvenOnePastTheList) {
    open();
    // Empty: nothing happens at all.
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Jump"));
    EXPECT_FALSE(settings().has(kSetting));
    EXPECT_EQ(activeName(world), "Hub");

    ASSERT_TRUE(play(std::string("text ") + kField + " " + std::to_string(debugtest::kLevelCount) + "\ntap-ui " + kPanel + "/Jump"));
    EXPECT_EQ(activeName(world), "Hub") << "an index equal to the number of levels loads nothing";
    EXPECT_EQ(settings().getInt(kSetting, -1), debugtest::kLevelCount) << "but is stored";
    EXPECT_TRUE(log_.contains(silk::log::Level::Warning, "level index 3 stored; the list has 3 level(s)"));

    // The next skip goes on from what was stored; a jump into the list loads that entry.
    ASSERT_TRUE(play(std::string("text ") + kField + " \" 0 \"\ntap-ui " + kPanel + "/Jump"));
    EXPECT_EQ(activeName(world), "FixA");
    EXPECT_EQ(settings().getInt(kSetting, -1), 0);
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Skip"));
    EXPECT_EQ(activeName(world), "FixB");
}

TEST_F(CheatPanel, GoldIsSetToOneHundredThousandNotAdded) {
    SaveData::globalMoneyCount = 250;
    open();
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Gold"));
    EXPECT_EQ(SaveData::globalMoneyCount, 100000);
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/Gold"));
    EXPECT_EQ(SaveData::globalMoneyCount, 100000);
    // The advertisement switch on the panel does nothing.
    ASSERT_TRUE(play(std::string("tap-ui ") + kPanel + "/NoAds"));
    EXPECT_EQ(SaveData::globalMoneyCount, 100000);
    EXPECT_EQ(activeName(world), "Hub");
}

TEST_F(CheatPanel, ACopyInALaterSceneRemovesItselfAndTheFirstStaysInCharge) {
    useScenes(world, {{"Hub", R"({"objects": [{"name": "HubMarker"}, )" + debugtest::cheaterFromTemplate() + "]}"},
                      {"Again", R"({"objects": [{"name": "AgainMarker"}, )" + debugtest::cheaterFromTemplate() + "]}"}});
    VemroCheater* first = VemroCheater::mInstance.get();
    ASSERT_TRUE(world.loadScene("Again"));
    frames(world, 2);
    EXPECT_EQ(VemroCheater::mInstance.get(), first);
    EXPECT_EQ(world.findObjectsOfType<VemroCheater>(true).size(), 1u);
    EXPECT_TRUE(first->gameObject().scene()->isPersistent());
    // Its level list hides from searches for the scene's own loader.
    EXPECT_EQ(world.findObjectOfType<LevelsLoader>(), nullptr);
    open();
}

}  // namespace
