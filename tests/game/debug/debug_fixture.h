#pragma once
// What the debug-panel tests share: the game test's fresh state and data folder, a world with the
// engine's systems on a 1080 x 1920 screen, scenes from inline JSON that use the shipped panel
// templates over a level list of the tests' own, and scripts played through the real input path
// (`touches`, `tap-ui`, `text`) on the simulated clock.

#include <string>

#include "engine/app/script_runner.h"
#include "engine/app/systems.h"
#include "engine/app/ui_commands.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "tests/game/game_test.h"

namespace debugtest {

using gametest::kFrame;

// Three level scenes, each with a marker object named after it; none of them is a shipped level.
inline const char* const kLevelList = R"(["FixA", "FixB", "FixC"])";
constexpr int kLevelCount = 3;

inline std::string levelScene(const std::string& name) {
    return R"({"objects": [{"name": ")" + name + R"(Marker"}]})";
}

// The cheat panel's template as a scene places it, its level list replaced by the tests' own.
inline std::string cheaterFromTemplate() {
    return std::string(R"({"template": "templates/vemro_cheater.json",
      "overrides": [{"path": "LevelsLoader", "component": "LevelsLoader", "fields": {"levels": )") +
           kLevelList + "}}]}";
}

// The debug screen's template as the last child of a scene's canvas, and its hidden button beside the
// canvas, the screen's level list replaced by the tests' own.
inline std::string debugScreenFromTemplate() {
    return std::string(R"({"template": "templates/debug_screen.json", "id": "debugScreen",
      "overrides": [{"path": "LevelsLoader", "component": "LevelsLoader", "fields": {"levels": )") +
           kLevelList + "}}]}";
}
inline const char* const kDebugButtonFromTemplate = R"({"template": "templates/debug_menu_button.json",
  "overrides": [{"component": "DebugMenuButton", "fields": {"_debugScreen": "debugScreen"}}]})";

class DebugTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        silk::installSystems(world);
        silk::Input::of(world).setScreenSize(1080, 1920);
    }

    // Plays a script to its end (and a few frames after, for a scene switch it asked for); false with
    // the script's error.
    ::testing::AssertionResult play(const std::string& script) {
        silk::ScriptRunner runner(world);
        silk::addUiScriptCommands(runner);
        std::string error;
        if (!runner.load(script, "debug.script", error)) return ::testing::AssertionFailure() << error;
        for (int i = 0; i < 100000 && !runner.idle() && !runner.failed(); ++i) {
            runner.beforeFrame();
            world.frame(kFrame);
        }
        if (runner.failed()) return ::testing::AssertionFailure() << runner.error();
        if (!runner.idle()) return ::testing::AssertionFailure() << "the script did not finish";
        frames(world, 2);
        return ::testing::AssertionSuccess();
    }
    // Active in the hierarchy, and there at all.
    bool shown(const std::string& path) const {
        silk::GameObject* o = world.findByPath(path);
        return o && o->activeInHierarchy();
    }
    static silk::Settings& settings() { return silk::Settings::instance(); }

    silk::log::Capture log_;
    silk::World world;
};

}  // namespace debugtest
