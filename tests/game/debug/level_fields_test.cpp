// What the level fields of both panels take: a whole number in plain digits, which must lie in the
// level list to load anything. Everything else is refused with a line on the panel and an error in the
// log, and nothing is loaded or stored.
#include <string>
#include <vector>

#include "game/debug/debug_screen.h"
#include "game/debug/vemro_cheater.h"
#include "tests/game/debug/debug_fixture.h"

namespace {

using debugtest::DebugTest;

struct BadText {
    const char* what;
    std::string text;
    const char* panelSays;
};

const std::vector<BadText>& badTexts() {
    static const std::vector<BadText> cases = {
        {"letters", "abc", "不是整数"},
        {"a decimal point", "3.0", "不是整数"},
        {"an exponent", "1e3", "不是整数"},
        {"hexadecimal", "0x1", "不是整数"},
        {"a full-width digit", "２", "不是整数"},
        {"a Chinese numeral", "一", "不是整数"},
        {"two numbers", "1 2", "不是整数"},
        {"two signs", "--1", "不是整数"},
        {"a sign alone", "-", "不是整数"},
        {"a digit and letters", "2abc", "不是整数"},
        {"spaces only", "   ", "不是整数"},
        {"negative", "-1", "负数"},
        {"negative beyond int", "-99999999999", "负数"},
        {"one past int", "2147483648", "太大"},
        {"twenty digits", "99999999999999999999", "太大"},
        {"a zero-padded index too long to read", std::string(32, '0') + "1", "太长"},
        {"a pasted page", std::string(300, '1'), "太长"},
    };
    return cases;
}

struct GoodText {
    std::string text;
    const char* scene;
};
const std::vector<GoodText> kGoodTexts = {{"2", "FixC"}, {"+1", "FixB"}, {" 0 ", "FixA"}, {"002", "FixC"}, {"-0", "FixA"}};

// Both panels in one scene, over the tests' level list.
std::string desk() {
    return R"({"objects": [{"name": "DeskMarker"}, )" + debugtest::cheaterFromTemplate() + R"(,
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
           debugtest::debugScreenFromTemplate() + "]}, " + debugtest::kDebugButtonFromTemplate + "]}";
}

// The characterLimit of the shipped debug screen's level field.
constexpr std::size_t kDebugFieldCharacters = 4;
const char* const kOpenDebugScreen = "tap-ui DebugMenuButton/Tap\ntap-ui DebugMenuButton/Tap";

std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

class LevelFields : public DebugTest {
protected:
    void SetUp() override {
        DebugTest::SetUp();
        useScenes(world, {{"Desk", desk()},
                          {"FixA", debugtest::levelScene("FixA")},
                          {"FixB", debugtest::levelScene("FixB")},
                          {"FixC", debugtest::levelScene("FixC")}});
        ASSERT_TRUE(world.loadScene("Desk"));
        frames(world, 2);
    }
    // Types into the field and presses the button; the scene it ends in.
    std::string enter(const std::string& field, const std::string& text, const std::string& button) {
        std::string quoted;
        for (char c : text) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        EXPECT_TRUE(play("text " + field + " \"" + quoted + "\"\ntap-ui " + button));
        return activeName(world);
    }
    // Refused: the panel says why, the log has it as an error, and no line of the log carries the text
    // in full when it is long.
    void expectRefused(const BadText& c, const std::string& panelText) {
        EXPECT_NE(panelText.find(c.panelSays), std::string::npos) << c.what << ": the panel says " << panelText;
        EXPECT_TRUE(log_.contains(silk::log::Level::Error, "; nothing is loaded")) << c.what;
        for (const silk::log::Entry& e : log_.entries()) EXPECT_LT(e.text.size(), 200u) << c.what;
    }
};

TEST_F(LevelFields, TheCheatPanelRefusesWhatIsNoLevelIndexAndStoresNothing) {
    const std::string panel = "VemroCheater/Canvas/Panel";
    ASSERT_TRUE(play("touches 4\nwait 10.1\ntouches 0"));
    VemroCheater& cheater = *VemroCheater::mInstance;
    for (const BadText& c : badTexts()) {
        log_.clear();
        EXPECT_EQ(enter(panel + "/Level", c.text, panel + "/Jump"), "Desk") << c.what;
        expectRefused(c, cheater.MessageText->text());
        EXPECT_FALSE(settings().has("CheatLevelIndex")) << c.what;
    }
    // The panel travels with the run, so each accepted index can be tried from the level it loaded.
    for (const GoodText& c : kGoodTexts) {
        EXPECT_EQ(enter(panel + "/Level", c.text, panel + "/Jump"), c.scene) << "\"" << c.text << "\"";
        EXPECT_EQ(settings().getInt("CheatLevelIndex", -1), c.scene[3] - 'A');  // FixA is entry 0
    }
}

TEST_F(LevelFields, TheDebugScreenRefusesWhatIsNoLevelIndex) {
    const std::string screen = "Canvas/DebugScreen";
    ASSERT_TRUE(play(kOpenDebugScreen));
    DebugScreen& debug = *world.findObjectOfType<DebugScreen>(true);
    std::vector<BadText> cases = badTexts();
    cases.push_back({"nothing", "", "不是整数"});
    for (const BadText& c : cases) {
        if (characters(c.text) > kDebugFieldCharacters) continue;  // the field takes only the first: below
        log_.clear();
        EXPECT_EQ(enter(screen + "/Level", c.text, screen + "/Load"), "Desk") << c.what;
        expectRefused(c, debug._messageText->text());
    }
    // The screen belongs to its scene: back to it for each accepted index.
    for (const GoodText& c : kGoodTexts) {
        EXPECT_EQ(enter(screen + "/Level", c.text, screen + "/Load"), c.scene) << "\"" << c.text << "\"";
        ASSERT_TRUE(world.loadScene("Desk"));
        frames(world, 2);
        ASSERT_TRUE(play(kOpenDebugScreen));
    }
}

TEST_F(LevelFields, TheDebugScreensFieldTakesFourCharacters) {
    const std::string screen = "Canvas/DebugScreen";
    ASSERT_TRUE(play(kOpenDebugScreen));
    DebugScreen& debug = *world.findObjectOfType<DebugScreen>(true);
    // Whatever is typed past the fourth character is dropped, as by a phone's own field, and the panel
    // answers for what the field holds.
    struct Long {
        const char* what;
        std::string typed;
        const char* held;
        const char* panelSays;  // nullptr: the index held loads
        const char* scene;
    };
    const Long cases[] = {
        {"a pasted page", std::string(5000, '1'), "1111", "没有序号为 1111 的关卡", "Desk"},
        {"one past int", "2147483648", "2147", "没有序号为 2147 的关卡", "Desk"},
        {"negative beyond int", "-99999999999", "-999", "负数", "Desk"},
        {"Chinese numerals", "一二三四五六", "一二三四", "不是整数", "Desk"},
        {"a zero-padded index", std::string(32, '0') + "2", "0000", nullptr, "FixA"},  // last: the desk goes
    };
    for (const Long& c : cases) {
        log_.clear();
        EXPECT_EQ(enter(screen + "/Level", c.typed, screen + "/Load"), c.scene) << c.what;
        if (!c.panelSays) continue;  // it loaded: the screen went with its scene
        EXPECT_EQ(debug._levelInput->text(), c.held) << c.what;
        EXPECT_NE(debug._messageText->text().find(c.panelSays), std::string::npos) << c.what << ": " << debug._messageText->text();
        EXPECT_TRUE(log_.contains(silk::log::Level::Error, "; nothing is loaded")) << c.what;
    }
}

}  // namespace
