// The real-name check: which entries enable confirm, the age limits and the quit panel, what is
// remembered, and that nothing of the entry is kept.
#include "game/platform/real_name_manager.h"

#include <fstream>
#include <iterator>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/platform/id_number.h"
#include "game/platform/server_switch.h"
#include "tests/game/platform/consent_fixture.h"

namespace {

using silk::id_number::Date;

// Each age and cutoff in these tests is worked out from this day, so moving it means redoing the
// tables below.
constexpr Date kToday{2024, 6, 15};

// The switch (with no address: it logs that and stays off) carrying the check, as the first scene has it.
const char* kSwitchScene = R"({"objects": [
  {"name": "ServerSwitch", "components": [{"type": "ServerSwitch", "fields": {"url": "", "RNManager": "rn"}}],
   "children": [
     {"id": "rn", "name": "RNManager", "active": false,
      "components": [{"type": "RealNameManager",
                      "fields": {"RealNameNode": "entry", "ForceQuiteNode": "quit", "NameField": "name",
                                 "IDField": "number", "ConfirmBtn": "confirm"}}],
      "children": [
        {"id": "entry", "name": "RealName", "active": false, "children": [
          {"id": "name", "name": "Name", "components": [{"type": "InputField"}]},
          {"id": "number", "name": "ID", "components": [{"type": "InputField"}]},
          {"id": "confirm", "name": "Confirm", "components": [{"type": "Button",
             "fields": {"onClick": [{"target": "rn", "component": "RealNameManager", "op": "OnConfirmBtnClicked"}]}}]}]},
        {"id": "quit", "name": "ForceQuit", "active": false}]}]}
]})";

// Pads with zeros on the left: digits(5, 3) gives "005". A value already wider than the width
// comes back whole, because the pad count is clamped to zero.
std::string digits(int value, int width) {
    std::string s = std::to_string(value);
    return std::string(width - std::min<int>(width, static_cast<int>(s.size())), '0') + s;
}

// 17 digits for a birth date (given as written, so impossible dates can be made) and a sequence number.
std::string first17(const std::string& yyyymmdd, int sequence = 123) { return "110105" + yyyymmdd + digits(sequence, 3); }

// The check character is computed from whatever date is passed in, so a number with an impossible
// date such as 20001301 still has a matching last character. Such a row can then be refused only
// for its date.
std::string number(const std::string& yyyymmdd, int sequence = 123) {
    std::string f = first17(yyyymmdd, sequence);
    return f + silk::id_number::checkCharacter(f);
}

// Writes the date as yyyymmdd, so {2000, 3, 1} gives "20000301".
std::string born(Date d) { return digits(d.year, 4) + digits(d.month, 2) + digits(d.day, 2); }

// The first 17 digits of a number born on that day whose check value is 10 (written "X").
std::string first17WithCheckX(const std::string& yyyymmdd) {
    // Only the three sequence digits vary. They are part of what the check character is computed
    // from, so trying 000 to 999 changes it while the birth date stays as asked.
    for (int seq = 0; seq < 1000; ++seq)
        if (silk::id_number::checkCharacter(first17(yyyymmdd, seq)) == 'X') return first17(yyyymmdd, seq);
    ADD_FAILURE() << "no sequence gives X";
    return {};
}

// Runs the manager on a fixed day. RealNameManager::today is shared by the whole process, so the
// fixture replaces it for one test and puts the old function back afterwards.
class RealName : public platformtest::ConsentTest {
protected:
    // The old function has to be saved before the replacement, or the destructor would have
    // nothing to restore.
    RealName() {
        saved_ = RealNameManager::today;
        RealNameManager::today = [] { return kToday; };
    }
    ~RealName() override { RealNameManager::today = saved_; }

    // The scene loaded into `world` and the remote switch turning the check on.
    RealNameManager& start(silk::World& world) {
        // Both scenes are supplied up front, so a test can move on to "Lobby" while the objects of
        // "Splash" are still being tested.
        world.setSceneSource(std::make_unique<platformtest::TextScenes>(std::map<std::string, std::string>{
            {"Splash", kSwitchScene}, {"Lobby", R"({"objects": [{"name": "LobbyRoot"}]})"}}));
        EXPECT_TRUE(world.loadScene("Splash"));
        step(world, 2);
        // RNManager starts inactive and the switch has no address to ask, so the test switches the
        // object on itself. The frame that follows lets the manager react before the caller looks
        // at its panels.
        world.findByPath("ServerSwitch/RNManager")->setActive(true);
        step(world, 1);
        auto* rn = world.findObjectOfType<RealNameManager>();
        EXPECT_TRUE(rn);
        return *rn;
    }
    // Uses the fixture's own world. The other overload takes a world, for a test that needs a
    // fresh one for each row.
    RealNameManager& start() { return start(world_); }
    static void step(silk::World& world, int count) {
        for (int i = 0; i < count; ++i) world.frame(platformtest::kFrame);
    }
    // Sets both fields and then runs one frame, so the state of the confirm button belongs to this
    // entry when the caller reads it.
    void enter(RealNameManager& rn, const std::string& name, const std::string& id) {
        rn.NameField->setText(name);
        rn.IDField->setText(id);
        step(rn.world(), 1);
    }
    // Looks at the node's own flag, not at its parents', and counts an unset reference as not
    // shown.
    static bool shown(const silk::Ref<silk::GameObject>& node) { return node && node->activeSelf(); }
    // Game time jumps ahead in one frame (the delayed call fires in that frame's delayed-call pass).
    static void advance(silk::World& world, double seconds) {
        // The clock's limit on a single frame would cut a jump such as 7199 s short, so it is
        // raised to the size of the jump for this frame and then put back.
        silk::Clock& c = world.clock();
        float keep = c.maximumDeltaTime;
        c.maximumDeltaTime = static_cast<float>(seconds);
        world.frame(static_cast<float>(seconds));
        c.maximumDeltaTime = keep;
    }

    std::function<Date()> saved_;
};

// One manager serves all rows. Acceptable entries are never confirmed here, so the entry panel
// stays open for the next row.
TEST_F(RealName, ConfirmIsEnabledOnlyForAnAcceptableEntry) {
    const std::string adult = born({2000, 3, 1});
    const std::string x17 = first17WithCheckX(adult);
    // Picks a digit that is sure to be wrong: '1' when the right character is '0', and '0' in
    // every other case, including X.
    const char wrongDigit = silk::id_number::checkCharacter(first17(adult)) == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string name, number;
        bool acceptable;
    } cases[] = {
        {"valid", "张三", number(adult), true},
        {"check value 10 as X", "张三", x17 + "X", true},
        {"check value 10 as x", "张三", x17 + "x", true},
        {"check value 10 as a digit", "张三", x17 + "0", false},
        {"wrong check digit", "张三", first17(adult) + wrongDigit, false},
        {"letter inside", "张三", "1101A5" + number(adult).substr(6), false},
        {"last character Y", "张三", first17(adult) + "Y", false},
        {"full-width digit", "张三", "１" + number(adult).substr(1), false},
        {"17 characters", "张三", first17(adult), false},
        {"19 characters", "张三", number(adult) + "1", false},
        {"old 15-digit form", "张三", "110105000301123", false},
        {"empty", "张三", "", false},
        {"month 13", "张三", number("20001301"), false},
        {"month 00", "张三", number("20000001"), false},
        {"day 00", "张三", number("20000100"), false},
        {"day 32", "张三", number("20000132"), false},
        {"30 February", "张三", number("20000230"), false},
        {"29 February of a common year", "张三", number("20230229"), false},
        {"29 February of a leap year", "张三", number("20200229"), true},
        {"born today", "张三", number(born(kToday)), true},
        {"born tomorrow", "张三", number(born({2024, 6, 16})), false},
        {"one-character name", "张", number(adult), false},
        {"25-character name", std::string(), number(adult), true},
        {"26-character name", std::string(), number(adult), false},
    };
    // The indexes 22 and 23 are the 25- and 26-character rows, so a row added or removed above
    // them shifts both. Each of these characters takes three bytes in UTF-8: the accepted name is
    // 75 bytes long, which shows that the limit counts characters and not bytes.
    for (int i = 0; i < 25; ++i) cases[22].name += "张";
    for (int i = 0; i < 26; ++i) cases[23].name += "张";

    RealNameManager& rn = start();
    ASSERT_TRUE(shown(rn.RealNameNode));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(rn, c.name, c.number);
        EXPECT_EQ(rn.ConfirmBtn->interactable(), c.acceptable);
        if (c.acceptable) continue;
        // A refused entry cannot be confirmed by any route: the panel stays, nothing is remembered.
        rn.ConfirmBtn->click();
        // Calling the handler directly goes past the disabled button, so the handler has to check
        // the entry itself.
        rn.OnConfirmBtnClicked();
        EXPECT_TRUE(shown(rn.RealNameNode));
        EXPECT_FALSE(shown(rn.ForceQuiteNode));
        EXPECT_FALSE(settings().has(RealNameManager::kCheckedSetting));
    }
}

// The age is whole days divided by 365. Someone born on 2015-06-18 is 3285 days old on 2024-06-15,
// exactly 9 times 365, so the age is 9; one day younger gives 3284 days and age 8. In the rows,
// age 8 brings the quit panel at once, 9 to 11 after two hours, 12 to 15 after four, and 16 and
// over after eight.
TEST_F(RealName, AgeSetsWhenTheQuitPanelComes) {
    struct Case {
        Date birth;
        int age;
        double limit;  // seconds; 0: at once
    } cases[] = {
        // Whole days over 365 reach each age a few days before the birthday (the leap days).
        {{2016, 6, 15}, 8, 0},      {{2015, 6, 19}, 8, 0},      {{2015, 6, 18}, 9, 7200},
        {{2014, 6, 15}, 10, 7200},  {{2012, 6, 19}, 11, 7200},  {{2012, 6, 18}, 12, 14400},
        {{2008, 6, 20}, 15, 14400}, {{2008, 6, 19}, 16, 28800}, {{2007, 6, 15}, 17, 28800},
        {{1960, 1, 1}, 64, 28800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // The row before may have stored the check as done, and then the entry panel would not
        // open for this one.
        settings().remove(RealNameManager::kCheckedSetting);
        // The log is cleared so that the "total year" line found below comes from this row.
        log_.clear();
        // A new world for each row leaves no quit delay pending from the row before.
        silk::World world;
        RealNameManager& rn = start(world);
        ASSERT_TRUE(shown(rn.RealNameNode));
        enter(rn, "李四", number(born(c.birth)));
        ASSERT_TRUE(rn.ConfirmBtn->interactable());
        rn.ConfirmBtn->click();
        EXPECT_FALSE(shown(rn.RealNameNode));
        EXPECT_TRUE(log_.contains(silk::log::Level::Info, "total year:" + std::to_string(c.age)));
        if (c.limit == 0) {
            EXPECT_TRUE(shown(rn.ForceQuiteNode));
            // Nothing is remembered: the check comes again next time.
            EXPECT_FALSE(settings().has(RealNameManager::kCheckedSetting));
            // With no delay to wait for, the timing steps below do not apply.
            continue;
        }
        EXPECT_EQ(settings().getInt(RealNameManager::kCheckedSetting), 1);
        // Brackets the limit. For 7200 s the panel is still hidden at 7199 s and has to be there
        // at 7201 s.
        advance(world, c.limit - 1);
        EXPECT_FALSE(shown(rn.ForceQuiteNode));
        advance(world, 2);
        EXPECT_TRUE(shown(rn.ForceQuiteNode));
    }
}

// The player is 10 on the fixed day, so the limit is 7200 s. It is set in the first scene and runs
// out in the second.
TEST_F(RealName, QuitPanelComesInWhateverSceneIsPlayingAndQuits) {
    RealNameManager& rn = start();
    enter(rn, "王五", number(born({2014, 1, 1})));
    rn.ConfirmBtn->click();
    ASSERT_TRUE(world_.loadScene("Lobby"));
    frames(2);
    ASSERT_EQ(world_.activeScene()->name(), "Lobby");
    // The manager has to outlive the scene load, both for the delay to fire and for the reference
    // rn to stay usable below.
    ASSERT_TRUE(world_.findByPath("ServerSwitch/RNManager/ForceQuit"));
    advance(world_, 7201);
    EXPECT_TRUE(world_.findByPath("ServerSwitch/RNManager/ForceQuit")->activeSelf());
    // The panel by itself does not end the game; the request to quit comes from its button's
    // handler.
    EXPECT_FALSE(world_.quitRequested());
    rn.OnQuitBtnClicked();
    EXPECT_TRUE(world_.quitRequested());
}

TEST_F(RealName, TheEntryIsNeitherKeptNorLogged) {
    RealNameManager& rn = start();
    const std::string id = number(born({1990, 5, 20}));
    enter(rn, "赵六", id);
    rn.ConfirmBtn->click();
    // Confirming empties both fields, so the entry does not stay in the interface either.
    EXPECT_EQ(rn.NameField->text(), "");
    EXPECT_EQ(rn.IDField->text(), "");
    for (const silk::log::Entry& e : log_.entries()) {
        EXPECT_EQ(e.text.find(id), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find(id.substr(6, 8)), std::string::npos) << e.text;  // not even the birth date
        EXPECT_EQ(e.text.find("赵六"), std::string::npos) << e.text;
    }
    // Reads the settings file as it is on disk. Finding the setting's key first proves that the
    // file was written, which gives the two absence checks after it their meaning.
    std::ifstream file(settings().path());
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find(RealNameManager::kCheckedSetting), std::string::npos);
    // The full number contains these eight birth-date digits, so this one search would also find a
    // stored number.
    EXPECT_EQ(stored.find(id.substr(6, 8)), std::string::npos);
    EXPECT_EQ(stored.find("赵六"), std::string::npos);
}

// Covers both directions: a stored check keeps the panel closed, and its absence opens it.
TEST_F(RealName, ACheckedPlayerIsNotAskedAgainAndAnUncheckedOneIs) {
    settings().setInt(RealNameManager::kCheckedSetting, 1);
    RealNameManager& checked = start();
    EXPECT_FALSE(shown(checked.RealNameNode));

    // Switched on again later (the object re-enabled) after the stored check is gone: asked again.
    settings().remove(RealNameManager::kCheckedSetting);
    // No frame runs between switching off, switching on and the check below, so the manager has to
    // read the setting again while it is being enabled.
    checked.gameObject().setActive(false);
    checked.gameObject().setActive(true);
    EXPECT_TRUE(shown(checked.RealNameNode));
}

// Here the manager's object is active from the start, unlike in the switch scene. The entry panel
// has to stay closed because there is no ServerSwitch instance, so one left over from an earlier
// test would spoil this check.
TEST_F(RealName, WithoutTheSwitchNothingIsAsked) {
    useScenes({{"Plain", R"({"objects": [
      {"id": "rn", "name": "RNManager", "components": [{"type": "RealNameManager", "fields": {"RealNameNode": "entry"}}],
       "children": [{"id": "entry", "name": "RealName", "active": false}]}]})"}});
    ASSERT_TRUE(world_.loadScene("Plain"));
    frames(2);
    EXPECT_FALSE(ServerSwitch::Instance);
    EXPECT_FALSE(world_.findByPath("RNManager/RealName")->activeSelf());
}

}  // namespace
