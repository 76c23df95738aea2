// The built-in player: one driver per component type, picked from what the active scene contains and
// picked again when the scene changes; a second driver for a type is refused; a scene no driver knows
// is called stuck after a while; what the drivers remember lasts one scene load, or the run.
#include "game/core/autoplay.h"

#include <algorithm>
#include <vector>

#include "engine/core/describe.h"
#include "tests/game/game_test.h"

struct AutoplayKindA : silk::Component {};
struct AutoplayKindB : silk::Component {};
SILK_COMPONENT(AutoplayKindA);
SILK_COMPONENT(AutoplayKindB);

namespace {

using Verdict = Autoplay::Verdict;

class AutoplayTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useScenes(world, {
            // The marker may sit on an inactive object: the scene still is of that kind.
            {"One", R"({"objects": [{"name": "Marker", "active": false, "components": [{"type": "AutoplayKindA"}]}]})"},
            {"Two", R"({"objects": [{"name": "Marker", "components": [{"type": "AutoplayKindB"}]}]})"},
            {"Both", R"({"objects": [{"components": [{"type": "AutoplayKindA"}, {"type": "AutoplayKindB"}]}]})"},
            {"Nothing", R"({"objects": [{"name": "Plain"}]})"},
        });
        runner.start([this] { return player.step(world, runner.commands()); });
    }
    // A driver that notes each call and waits a little.
    Autoplay::Driver noting(const char* name) {
        return [this, name](silk::World&, Autoplay& p) {
            calls.push_back(name);
            p.command("wait 0.1");
            return Verdict::Continue;
        };
    }
    void play(int frameCount, float dt = gametest::kFrame) {
        for (int i = 0; i < frameCount && runner.running(); ++i) {
            runner.beforeFrame();
            world.frame(dt);
        }
    }
    void enter(const std::string& scene) {
        ASSERT_TRUE(world.loadScene(scene));
        world.frame(gametest::kFrame);
    }

    silk::World world;
    Autoplay player;
    silk::AutoplayRunner runner{world};
    std::vector<std::string> calls;
};

TEST_F(AutoplayTest, TheActiveScenesContentsPickTheDriverAndAChangeOfSceneHandsOver) {
    ASSERT_TRUE(player.addDriver(silk::TypeInfo::of<AutoplayKindA>(), "AutoplayKindA", noting("A")));
    ASSERT_TRUE(player.addDriver(silk::TypeInfo::of<AutoplayKindB>(), "AutoplayKindB", noting("B")));
    // A run-long object of the other kind does not make "One" a scene of that kind.
    silk::GameObject* keep = world.createObject("Keep");
    keep->addComponent<AutoplayKindB>();
    world.dontDestroyOnLoad(keep);
    enter("One");
    play(30);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "A");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B"), 0);

    enter("Two");
    play(30);
    EXPECT_EQ(calls.back(), "B");
    EXPECT_TRUE(runner.running());

    enter("Both");
    play(5);
    EXPECT_TRUE(runner.failed()) << "two kinds in one scene: which driver plays it is unclear";
}

TEST_F(AutoplayTest, ASecondDriverForATypeIsRefusedAndTheFirstKeepsPlaying) {
    silk::log::Capture log;
    ASSERT_TRUE(player.addDriver(silk::TypeInfo::of<AutoplayKindA>(), "AutoplayKindA", noting("first")));
    EXPECT_FALSE(player.addDriver(silk::TypeInfo::of<AutoplayKindA>(), "AutoplayKindA", noting("second")));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "second driver for scenes with AutoplayKindA"));
    enter("One");
    play(10);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), 0);
}

TEST_F(AutoplayTest, ASceneNoDriverKnowsIsStuckAfterItsTime) {
    silk::log::Capture log;
    ASSERT_TRUE(player.addDriver(silk::TypeInfo::of<AutoplayKindA>(), "AutoplayKindA", noting("A")));
    enter("Nothing");
    const double since = world.clock().unscaledTime;
    play(100000, 0.1f);
    EXPECT_TRUE(runner.failed());
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "stuck in scene Nothing"));
    const double waited = world.clock().unscaledTime - since;
    EXPECT_GT(waited, Autoplay::kStuckSeconds);
    EXPECT_LT(waited, Autoplay::kStuckSeconds + 1);
    EXPECT_TRUE(calls.empty());
}

// What a driver counts: per scene load (two kinds, kept apart) and over the run.
struct StepsThisLoad {
    int steps = 0;
};
struct OtherMemory {
    int steps = 0;
};
struct StepsThisRun {
    int steps = 0;
};

TEST_F(AutoplayTest, MemoryLastsOneSceneLoadAndTheRunsMemoryLastsUntilReset) {
    int callsThisLoad = 0, callsThisRun = 0;
    ASSERT_TRUE(player.addDriver(silk::TypeInfo::of<AutoplayKindA>(), "AutoplayKindA", [&](silk::World&, Autoplay& p) {
        ++callsThisLoad;
        ++callsThisRun;
        ++p.memory<StepsThisLoad>().steps;
        p.memory<OtherMemory>().steps += 10;
        ++p.runMemory<StepsThisRun>().steps;
        p.command("wait 0.1");
        return Verdict::Continue;
    }));
    ASSERT_TRUE(player.addDriver(silk::TypeInfo::of<AutoplayKindB>(), "AutoplayKindB", noting("B")));
    // The same scene loaded again (a level played again), another scene between, and back.
    for (const char* scene : {"One", "One", "Two", "One"}) {
        SCOPED_TRACE(scene);
        enter(scene);
        callsThisLoad = 0;
        play(30);
        if (std::string(scene) == "Two") continue;
        ASSERT_GT(callsThisLoad, 1) << "a memory is kept from one step to the next";
        EXPECT_EQ(player.memory<StepsThisLoad>().steps, callsThisLoad);
        EXPECT_EQ(player.memory<OtherMemory>().steps, 10 * callsThisLoad);
        EXPECT_EQ(player.runMemory<StepsThisRun>().steps, callsThisRun);
    }

    // A new run of the program: nothing remembered, and the scene it is in is new to it.
    silk::log::Capture log;
    player.reset();
    EXPECT_EQ(player.runMemory<StepsThisRun>().steps, 0);
    callsThisLoad = 0;
    play(30);
    EXPECT_TRUE(log.contains(silk::log::Level::Info, "autoplay: in scene One"));
    EXPECT_EQ(player.memory<StepsThisLoad>().steps, callsThisLoad);
    EXPECT_EQ(player.runMemory<StepsThisRun>().steps, callsThisLoad);
}

}  // namespace
