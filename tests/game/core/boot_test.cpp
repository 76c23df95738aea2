// Boot and the save manager: the boot scene reads the save once and opens the lobby; every save
// manager saves on pause and quit; one made in the boot scene leaves scene changes alone, one made
// elsewhere also saves on unload and rereads on load.

#include "engine/data/scene_loader.h"
#include "game/core/levels_loader.h"
#include "tests/game/core/core_fixture.h"
#include "tests/game/core/save/save_test_bytes.h"

namespace {

using coretest::CoreTest;

// Writes a save holding `money` coins, as if another run had left it.
void writeSaveWithMoney(int money) {
    const int before = SaveData::globalMoneyCount;
    SaveData::globalMoneyCount = money;
    SaveSystem::Save();
    SaveData::globalMoneyCount = before;
}

const char* kPlainScene = R"({"objects": [{"name": "Thing"}]})";
const char* kSceneWithManager = R"({"objects": [
    {"name": "SaveManager", "components": [{"type": "SaveManager"}]},
    {"name": "After"}
]})";

class Boot : public CoreTest {};

TEST_F(Boot, ReadsTheSaveKeepsOneManagerAndOpensTheLobby) {
    SaveData::globalLevelNumber = 4;
    writeSaveWithMoney(321);
    SaveData::ResetGlobals();

    silk::World world;
    world.setSceneSource(std::make_unique<silk::FileSceneSource>());
    ASSERT_TRUE(world.loadScene("AppInit"));
    frames(world, 3);

    EXPECT_EQ(activeName(world), "Lobby");
    EXPECT_EQ(SaveData::globalMoneyCount, 321);
    EXPECT_EQ(SaveData::globalLevelNumber, 4);
    auto managers = world.findObjectsOfType<SaveManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_TRUE(managers[0]->gameObject().scene()->isPersistent());
    EXPECT_EQ(SaveManager::currentScene, "AppInit");
}

TEST_F(Boot, FirstLaunchWritesTheInitialState) {
    silk::World world;
    world.setSceneSource(std::make_unique<silk::FileSceneSource>());
    world.loadScene("AppInit");
    frames(world, 1);
    auto saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->levelNumber, 1);
    EXPECT_EQ(saved->moneyCount, 0);
}

TEST_F(Boot, ATransientReadErrorAtBootLeavesTheSaveIntact) {
    SaveData::globalLevelNumber = 9;
    writeSaveWithMoney(4200);
    const std::string players = silk::readFile(SaveSystem::SavePath(), nrbf::kMaxSaveBytes).bytes;
    restartProcess();

    silk::World world;
    world.setSceneSource(std::make_unique<silk::FileSceneSource>());
    silk::failNextReadAt(silk::ReadStep::Read, SaveSystem::SavePath());
    ASSERT_TRUE(world.loadScene("AppInit"));
    frames(world, 3);
    ASSERT_EQ(activeName(world), "Lobby");
    world.findObjectOfType<LevelsLoader>()->LoadScene("Lobby");  // a save point
    runFor(world, 2.5);
    world.pause(true);
    world.quit();

    EXPECT_EQ(silk::readFile(SaveSystem::SavePath(), nrbf::kMaxSaveBytes).bytes, players);
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::UnreadablePath()));
    restartProcess();
    SaveSystem::Load();
    EXPECT_EQ(SaveData::globalMoneyCount, 4200);
    EXPECT_EQ(SaveData::globalLevelNumber, 9);
}

TEST_F(Boot, ManagerMadeInAppInitSavesOnPauseAndQuitButLeavesSceneChangesAlone) {
    silk::World world;
    useScenes(world, {{"AppInit", kSceneWithManager}, {"Other", kPlainScene}});
    world.loadScene("AppInit");
    frames(world, 1);
    removeSaveFile();

    world.loadScene("Other");
    frames(world, 2);
    ASSERT_EQ(activeName(world), "Other");
    EXPECT_FALSE(saveFileExists()) << "a scene unload must not save";

    SaveData::globalMoneyCount = 130;  // coins earned since the last save point
    SaveData::globalLastSelectedSpidermaterial = 3;
    const SaveData before = SaveData::FromGlobals();
    world.pause(true);
    auto saved = savedRecord();
    ASSERT_TRUE(saved) << "a pause is the last word a phone may give";
    EXPECT_EQ(saved->moneyCount, 130);
    EXPECT_EQ(saved->lastSceneName, "Other");
    // The pause changes nothing in memory but the scene name, and the manager stays the boot's.
    SaveData after = SaveData::FromGlobals();
    after.lastSceneName = before.lastSceneName;
    savetest::expectSameRecord(after, before);
    EXPECT_EQ(SaveData::globalLastSelectedSpidermaterial, 3);
    EXPECT_EQ(SaveManager::currentScene, "AppInit");

    removeSaveFile();
    world.pause(false);
    EXPECT_FALSE(saveFileExists()) << "a resume does nothing";

    // Still no reread on a scene load after the pause, so what a scene set in memory only stays.
    writeSaveWithMoney(999);
    SaveData::globalSkinsProgress.assign(13, 10.0f);  // as openAllSkins leaves it
    world.loadScene("AppInit");
    frames(world, 2);
    EXPECT_EQ(SaveData::globalMoneyCount, 130) << "a scene load must not reread the file";
    EXPECT_EQ(SaveData::globalSkinsProgress, std::vector<float>(13, 10.0f));

    removeSaveFile();
    SaveData::globalKeysForChestsCount = 2;
    world.quit();
    saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->keysForChestsCount, 2);
    EXPECT_EQ(saved->lastSceneName, "AppInit") << "the scene active at the quit";
}

class ManagerElsewhere : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        useScenes(world, {{"Lobby", kSceneWithManager}, {"Level1", kPlainScene}});
        world.loadScene("Lobby");
        frames(world, 1);
        ASSERT_EQ(SaveManager::currentScene, "Lobby");
    }
    silk::World world;
};

TEST_F(ManagerElsewhere, PauseSavesWithTheActiveSceneAndResumeDoesNothing) {
    world.loadScene("Level1");
    frames(world, 1);
    SaveData::globalLastSceneName = "stale";
    SaveData::globalMoneyCount = 42;

    world.pause(true);
    auto saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lastSceneName, "Level1");
    EXPECT_EQ(saved->moneyCount, 42);
    EXPECT_EQ(SaveManager::currentScene, "Level1");

    removeSaveFile();
    world.pause(false);
    EXPECT_FALSE(saveFileExists());
}

TEST_F(ManagerElsewhere, SceneChangeSavesOnUnloadAndRereadsOnLoad) {
    SaveData::globalMoneyCount = 55;
    std::optional<SaveData> atUnload;
    // Runs after the manager's own listener: sees what the unload wrote, then leaves a different file
    // for the load to read.
    world.sceneUnloaded.addPermanentListener([&](silk::Scene&) {
        atUnload = savedRecord();
        writeSaveWithMoney(777);
    });
    world.loadScene("Level1");
    frames(world, 1);

    ASSERT_TRUE(atUnload);
    EXPECT_EQ(atUnload->moneyCount, 55);
    EXPECT_EQ(SaveData::globalMoneyCount, 777);
}

TEST_F(ManagerElsewhere, QuitSavesWithTheManagersSceneName) {
    world.pause(true);  // in "Lobby"
    world.pause(false);
    removeSaveFile();
    SaveData::globalKeysForChestsCount = 2;
    world.quit();
    auto saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lastSceneName, "Lobby");
    EXPECT_EQ(saved->keysForChestsCount, 2);
}

TEST_F(ManagerElsewhere, SecondCopyRemovesItsOwnObjectOnly) {
    world.loadScene("Lobby");  // the second visit brings a second manager
    frames(world, 1);
    auto managers = world.findObjectsOfType<SaveManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_TRUE(managers[0]->gameObject().scene()->isPersistent());
    ASSERT_EQ(activeName(world), "Lobby");
    EXPECT_EQ(world.activeScene()->find("SaveManager"), nullptr);
    EXPECT_NE(world.activeScene()->find("After"), nullptr);
}

}  // namespace
