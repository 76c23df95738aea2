// The end every level kind shares: the day count since the first launch that names the completion line,
// and whether a win opens the win screen or the chests screen first, from the keys the save holds.

#include <climits>
#include <memory>
#include <string>

#include "game/core/save/dotnet_time.h"
#include "game/core/save/save_data.h"
#include "game/screens/chests_screen_references.h"
#include "game/screens/level_end.h"
#include "tests/game/game_test.h"
#include "tests/game/screens/stand_in_level.h"

namespace {

using gametest::GameTest;

// Ticks are .NET's 100-nanosecond units, so an hour is 36,000,000,000 of them, more than 32 bits
// can hold.
constexpr std::int64_t kHour = 3600 * dotnet::kTicksPerSecond;
constexpr std::int64_t kDay = 24 * kHour;

// Packs ticks the way .NET stores a DateTime: the low 62 bits hold the ticks and the two above
// them the date kind. The work is done unsigned because the kind can reach the sign bit.
std::int64_t local(std::int64_t ticks) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) |
                                     (static_cast<std::uint64_t>(dotnet::DateKind::Local) << 62));
}

class LevelEnd : public GameTest {};

// Days are cut toward zero: 3 days less an hour is 71 hours and gives 2, 73 hours give 3, and -97
// hours give -4, not -5. The _day3 line starts at 3 days, and a clock set back does not reach it.
TEST_F(LevelEnd, WholeDaysSinceTheFirstLaunchCountFullDaysAndNameTheCompletionLine) {
    struct Case {
        const char* when;
        std::int64_t firstLaunchAgo;  // before now; negative: the clock is set before the first launch
        long days;
        const char* line;
    } cases[] = {
        {"first launch an hour ago", kHour, 0, "[GA EVENT] - level_complete_5"},
        {"first launch yesterday", kDay + kHour, 1, "[GA EVENT] - level_complete_5"},
        {"an hour short of three days", 3 * kDay - kHour, 2, "[GA EVENT] - level_complete_5"},
        {"three days ago", 3 * kDay + kHour, 3, "[GA EVENT] - level_complete_5_day3"},
        {"a year ago", 365 * kDay, 365, "[GA EVENT] - level_complete_5_day3"},
        {"the clock an hour before the first launch", -kHour, 0, "[GA EVENT] - level_complete_5"},
        {"the clock four days before the first launch", -4 * kDay - kHour, -4, "[GA EVENT] - level_complete_5"},
    };
    SaveData::globalLevelNumber = 5;
    const std::int64_t now = local(dotnet::dateTimeTicks(dotnet::dateTimeNowLocal()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Subtracting from the packed value changes the ticks and leaves the kind above them as it
        // was, since no span here is longer than the ticks themselves.
        SaveData::globalFirstLaunchDate = now - c.firstLaunchAgo;
        EXPECT_EQ(level_end::wholeDaysSinceFirstLaunch(now), c.days);

        // The report reads today's clock, a moment later than `now`: the cases keep an hour from a boundary.
        silk::log::Capture log;
        level_end::reportComplete();
        EXPECT_TRUE(log.contains("[GA EVENT] - level 5 completed"));
        // level_complete_5 is also the start of level_complete_5_day3, so a count of 1 proves that
        // one line was written and not both. The next check alone would accept the _day3 line for
        // the plain one, so the one after it compares the ending.
        EXPECT_EQ(log.count("level_complete_5"), 1);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(log.contains("_day3"), std::string(c.line).ends_with("_day3"));
    }
}

// A level scene's after-level screens: the win screen, which names the chests screen and the key
// panel, the panel holding the saved keys, and the level's win component that calls the shared end.
const char* kScreens = R"({"objects": [
  {"id": "win", "name": "WinScreen", "active": false, "components": [{"type": "ChestsScreenReferences", "fields": {
     "chestsScreen": "chests", "keysCountPanel": "keys"}}]},
  {"id": "chests", "name": "ChestsScreen", "active": false},
  {"id": "keys", "name": "Keys", "components": [{"type": "KeysCountPanel"}]},
  {"name": "LevelFlow", "components": [{"type": "StandInLevel"}]}
]})";

class WinScreenOrChests : public GameTest {
protected:
    // A fresh scene with `savedKeys` in the save.
    void open(int savedKeys) {
        // Written before the scene loads, because the key panel takes its count from the save as
        // it starts.
        SaveData::globalKeysForChestsCount = savedKeys;
        // Replacing the world destroys the one of the previous case, and caller with it, so caller
        // is looked up anew below.
        world_ = std::make_unique<silk::World>();
        useScenes(world(), {{"Level", kScreens}});
        ASSERT_TRUE(world().loadScene("Level"));
        frames(world(), 1);
        caller = world().findObjectOfType<screenstest::StandInLevel>();
        ASSERT_NE(caller, nullptr);
    }
    silk::World& world() { return *world_; }
    silk::GameObject* winScreen() { return world().findByPath("WinScreen"); }
    bool shown(const char* path) {
        const silk::GameObject* g = world().findByPath(path);
        return g && g->activeInHierarchy();
    }

    std::unique_ptr<silk::World> world_;
    screenstest::StandInLevel* caller = nullptr;
};

TEST_F(WinScreenOrChests, MoreThanTwoKeysOnThePanelOpenTheChestsFirst) {
    // INT_MAX is there to catch a rule that adds to the count before comparing, which would
    // overflow.
    const struct Case {
        int keys;
        bool chests;
    } cases[] = {{0, false}, {2, false}, {3, true}, {INT_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(level_end::chestsFirst(c.keys), c.chests);
        // A failed ASSERT inside open returns from open alone. The wrapper ends the case as well,
        // before caller is dereferenced while null.
        ASSERT_NO_FATAL_FAILURE(open(c.keys));
        silk::log::Capture log;
        level_end::showWinScreen(*caller, winScreen());
        EXPECT_EQ(shown("ChestsScreen"), c.chests);
        EXPECT_EQ(shown("WinScreen"), !c.chests) << "the chests screen opens the win screen when it closes";
        EXPECT_FALSE(log.contains(silk::log::Level::Error, ""));
    }
}

TEST_F(WinScreenOrChests, AWinScreenThatCannotLeadToTheChestsOpensItselfAndSaysWhy) {
    const struct Case {
        const char* what;
        bool dropReferences;  // else only their chests screen
        const char* error;
    } cases[] = {
        {"no chests screen", false, "LevelFlow: three keys wait but the chests screen is not set; showing the win screen"},
        {"no references", true, "LevelFlow: the win screen has no ChestsScreenReferences; showing the win screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open(3));
        silk::GameObject* win = winScreen();
        auto* references = win->getComponent<ChestsScreenReferences>();
        if (c.dropReferences) world().destroy(references);
        else references->chestsScreen.reset();
        frames(world(), 1);
        silk::log::Capture log;
        level_end::showWinScreen(*caller, win);
        EXPECT_TRUE(shown("WinScreen"));
        EXPECT_FALSE(shown("ChestsScreen"));
        EXPECT_TRUE(log.contains(silk::log::Level::Error, c.error));
    }
}

TEST_F(WinScreenOrChests, WithoutAKeyPanelTheWinScreenOpensAndWithoutAWinScreenNothingDoes) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    // The save still holds three keys: the count is read from the panel, so without one the chests
    // are not opened.
    winScreen()->getComponent<ChestsScreenReferences>()->keysCountPanel.reset();
    silk::log::Capture log;
    // The call without a win screen opens nothing, so the next call can use the same scene.
    // Neither logs an error, unlike the missing chests screen above.
    level_end::showWinScreen(*caller, nullptr);
    EXPECT_FALSE(shown("WinScreen"));
    EXPECT_FALSE(shown("ChestsScreen"));
    level_end::showWinScreen(*caller, winScreen());
    EXPECT_TRUE(shown("WinScreen"));
    EXPECT_FALSE(shown("ChestsScreen"));
    EXPECT_FALSE(log.contains(silk::log::Level::Error, ""));
}

}  // namespace
