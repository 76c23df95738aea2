// The level sequence: which level scene follows from the level number, its load behind the lobby
// until the tap, the way back to the lobby after a win, and restarts.

#include <limits>
#include <string>

#include "engine/core/describe.h"
#include "game/core/levels_loader.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;

// Counts how many times a scene's objects were created, so a test sees a scene really come up.
class LevelProbe : public silk::Component {
public:
    static inline int created = 0;
    void onCreate() override { ++created; }
};
SILK_COMPONENT(LevelProbe);

const char* kLobby = R"({"objects": [{"name": "Loader", "components": [{"type": "LevelsLoader",
    "fields": {"levels": ["L1", "L2", "L3"]}}]}]})";
const char* kLevel = R"({"objects": [{"name": "Probe", "components": [{"type": "LevelProbe"}]},
    {"name": "WinScreen", "components": [{"type": "LevelsLoader", "fields": {"levels": ["L1", "L2", "L3"]}}]}]})";

class LevelFlow : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        LevelProbe::created = 0;
        useScenes(world, {{"Lobby", kLobby}, {"L1", kLevel}, {"L2", kLevel}, {"L3", kLevel}});
        world.loadScene("Lobby");
        frames(world, 1);
        loader = world.findObjectOfType<LevelsLoader>();
        ASSERT_NE(loader, nullptr);
    }
    silk::World world;
    LevelsLoader* loader = nullptr;
};

struct ChoiceCase {
    int levelNumber;
    int counterBefore;
    const char* scene;
    int counterAfter;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << "level " << c.levelNumber << ", passes " << c.counterBefore << " -> " << c.scene;
}

class LevelChoice : public LevelFlow, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LevelChoice, PicksTheEntryAndCountsPassesThroughTheList) {
    const ChoiceCase& c = GetParam();
    SaveData::globalLevelNumber = c.levelNumber;
    SaveData::globalGameFinishedCounter = c.counterBefore;
    silk::log::Capture log;
    loader->LoadNext();
    EXPECT_EQ(SaveData::globalLastSceneName, c.scene);
    EXPECT_EQ(SaveData::globalGameFinishedCounter, c.counterAfter);
    EXPECT_FALSE(log.contains(silk::log::Level::Error, ""));
}

// Three levels in the list (L = 3).
INSTANTIATE_TEST_SUITE_P(ThreeLevels, LevelChoice,
                         ::testing::Values(ChoiceCase{1, 0, "L1", 0},   // N = 1
                                           ChoiceCase{3, 0, "L3", 0},   // last of the first pass
                                           ChoiceCase{4, 0, "L1", 1},   // N = L + 1
                                           ChoiceCase{6, 1, "L3", 1},
                                           ChoiceCase{7, 1, "L1", 2},   // N = 2L + 1
                                           ChoiceCase{8, 2, "L2", 2}));

TEST_F(LevelFlow, LevelNumberFarPastTheListStillPlaysALevelOfIt) {
    SaveData::globalLevelNumber = 11;  // three passes ahead of the counter
    silk::log::Capture log;
    loader->LoadNext();
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "points outside the list"));
    EXPECT_EQ(SaveData::globalGameFinishedCounter, 1);
    EXPECT_EQ(SaveData::globalLastSceneName, "L2");  // 11 - 3 - 1 = 7, wrapped to 1
    frames(world, 3);
    loader->LoadNextFinishComplete();
    frames(world, 2);
    EXPECT_EQ(activeName(world), "L2");
}

// A well-formed save may hold any 32-bit counters. Out of the list, the level to play is entry
// (N - 1) mod L, whatever the counter: C × L is a whole number of passes.
TEST_F(LevelFlow, ExtremeCountersFromASaveStillPlayAnEntryOfTheList) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int levelNumber;
        int counter;
        const char* scene;
        int counterAfter;
    };
    for (const Case& c : {Case{5, kMax / 2, "L2", kMax / 2},  // (5 - 1) mod 3 = 1
                          Case{kMax, kMax, "L1", kMax},       // (2^31 - 2) mod 3 = 0
                          Case{1, kMax, "L1", kMax},
                          Case{kMax, 0, "L1", 1},              // raised once, then wrapped
                          Case{kMax, kMax - 1, "L1", kMax - 1},
                          Case{kMin + 1, 0, "L2", 0},          // -2^31 mod 3 = 1
                          Case{9, kMin, "L3", kMin + 1},       // far behind: raised once; 8 mod 3 = 2
                          Case{kMin, kMax, "L1", kMax}}) {
        SCOPED_TRACE(std::to_string(c.levelNumber) + " with " + std::to_string(c.counter));
        SaveData::globalLevelNumber = c.levelNumber;
        SaveData::globalGameFinishedCounter = c.counter;
        EXPECT_EQ(loader->levels[loader->chooseLevelIndex()], c.scene);
        EXPECT_EQ(SaveData::globalGameFinishedCounter, c.counterAfter);
    }
    // The largest level number stays the largest when a level is won.
    SaveData::globalLevelNumber = kMax;
    loader->LevelComplete();
    EXPECT_EQ(SaveData::globalLevelNumber, kMax);
}

TEST_F(LevelFlow, EmptyListIsAnErrorAndLoadsNothing) {
    loader->levels.clear();
    silk::log::Capture log;
    loader->LoadNext();
    loader->LoadNextFinishComplete();
    frames(world, 5);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "LevelsLoader.levels is empty"));
    EXPECT_EQ(activeName(world), "Lobby");
}

TEST_F(LevelFlow, WithoutATapTheLevelWaitsLoadedBehindTheLobby) {
    loader->LoadNext();
    runFor(world, 3.0f);
    EXPECT_EQ(activeName(world), "Lobby");
    EXPECT_EQ(LevelProbe::created, 0);
    EXPECT_TRUE(loader->isSequenceRunning("LoadNext"));
}

TEST_F(LevelFlow, TapAfterTheLoadShowsTheLevelHalfASecondLater) {
    loader->LoadNext();
    runFor(world, 1.0f);
    silk::log::Capture log;
    loader->LoadNextFinish(0.5f);
    runFor(world, 0.45f);
    EXPECT_EQ(activeName(world), "Lobby");
    EXPECT_FALSE(loader->_loadNextFinish);
    runFor(world, 0.1f);
    EXPECT_EQ(activeName(world), "L1");
    EXPECT_EQ(LevelProbe::created, 1);
    EXPECT_EQ(log.count("Load Finished"), 1);
}

TEST_F(LevelFlow, TapBeforeTheLoadShowsTheLevelAsSoonAsItIsReady) {
    silk::log::Capture log;
    loader->LoadNext();
    loader->LoadNextFinish(0.0f);
    int framesToLevel = 0;
    while (activeName(world) == "Lobby" && framesToLevel < 30) {
        world.frame(coretest::kFrame);
        ++framesToLevel;
    }
    EXPECT_EQ(activeName(world), "L1");
    // The loader needs two frames to reach 0.9; the switch follows in the frame after that.
    EXPECT_LE(framesToLevel, 3);
    EXPECT_EQ(log.count("Load Finished"), 1);
}

TEST_F(LevelFlow, UnknownLevelSceneIsReportedAndTheLobbyStays) {
    loader->levels = {"Nowhere"};
    silk::log::Capture log;
    loader->LoadNext();
    loader->LoadNextFinishComplete();
    frames(world, 5);
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "no scene of that name"));
    EXPECT_EQ(activeName(world), "Lobby");
    EXPECT_FALSE(loader->isSequenceRunning("LoadNext"));
}

TEST_F(LevelFlow, ReturnToTheLobbyCountsTheLevelThenSavesAndLoadsTwoSecondsLater) {
    loader->LoadNext();
    loader->LoadNextFinishComplete();
    frames(world, 4);
    ASSERT_EQ(activeName(world), "L1");
    auto* win = world.findObjectOfType<LevelsLoader>();
    ASSERT_NE(win, nullptr);
    removeSaveFile();

    win->LevelComplete();
    win->LoadScene("Lobby");
    EXPECT_EQ(SaveData::globalLevelNumber, 2);
    EXPECT_EQ(SaveData::globalLastSceneName, "Lobby");
    runFor(world, 1.9f);
    EXPECT_FALSE(saveFileExists());
    EXPECT_EQ(activeName(world), "L1");

    runFor(world, 0.2f);
    auto saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->levelNumber, 2);
    EXPECT_EQ(saved->lastSceneName, "Lobby");
    frames(world, 3);
    EXPECT_EQ(activeName(world), "Lobby");
    // The next level of the list follows.
    world.findObjectOfType<LevelsLoader>()->LoadNext();
    EXPECT_EQ(SaveData::globalLastSceneName, "L2");
}

TEST_F(LevelFlow, RestartBuildsTheActiveSceneAfresh) {
    loader->LoadNext();
    loader->LoadNextFinishComplete();
    frames(world, 4);
    ASSERT_EQ(LevelProbe::created, 1);
    world.findObjectOfType<LevelsLoader>()->RestartScene();
    frames(world, 1);
    EXPECT_EQ(activeName(world), "L1");
    EXPECT_EQ(LevelProbe::created, 2);
}

}  // namespace
