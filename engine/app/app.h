#pragma once
// The program around the world: options, data folder, log file, the first scene, and the frame loop
// (in a window, or headless with a fixed frame time so every run repeats).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/autoplay_runner.h"
#include "engine/app/monkey.h"
#include "engine/app/platform_services.h"
#include "engine/app/script_runner.h"
#include "engine/core/world.h"

namespace silk {

class Window;

struct AppOptions {
    bool headless = false;
    bool autoplay = false;
    bool logEvents = false;
    bool fullscreen = false;
    std::string script;
    std::string screenshot;
    std::string dataDir;
    std::string assetsDir;
    std::string scene;        // first scene; empty: the game's own first scene
    long frames = -1;         // stop after this many frames (-1: no limit)
    long levels = 1;          // --autoplay: levels the built-in player wins before the run is done
    bool monkey = false;      // seeded random input (engine/app/monkey.h)
    std::uint64_t monkeySeed = 0;
    long monkeyEvents = 2000;
    std::vector<std::string> android;  // "KEY=VALUE" settings for the desktop Android side
    std::string record;       // --record FILE: the run's input to a replay file
    std::string replay;       // --replay FILE: plays one back instead of anyone playing
    long hashEvery = 0;       // --hash-every N: the state hash every N frames (0: only at the end of a record or replay)
    std::string commandLine;  // as given, for a recording's header
};

// Parses the command line; false with a usage error.
bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* appUsage();

// What the game plugs into the app.
struct GameHooks {
    std::string firstScene;
    // After the world and the engine systems exist, before the first scene loads.
    std::function<void(class App&)> setup;
    // --scene with another scene than the first: what boot leaves for the rest of the run (the state
    // read from the save, the objects that live for the whole run), made before that scene loads.
    // False ends the run with an error.
    std::function<bool(class App&)> bootState;
    // While --autoplay is on, whenever the player's own commands are done: the built-in player looks at
    // the world and queues more on `App::autoplay().commands()`. Done ends its part of the run, Failed
    // the whole run with a non-zero exit code.
    std::function<AutoplayStep(class App&)> autoplay;
    // The game's own state as bytes, for the state hash (its globals and its save file).
    std::function<std::string()> stateBytes;
};

class App {
public:
    // Claims the data folder first (engine/platform/data_folder.h). When another game holds it, that is
    // logged and nothing else is made: run() returns 1 at once, and nothing else may be called.
    App(AppOptions options, GameHooks hooks);
    ~App();

    // Runs until quit; the process exit code.
    int run();

    World& world() { return *world_; }
    // The --script file's commands, and the built-in player's, each on a timeline of its own.
    ScriptRunner& script() { return *script_; }
    AutoplayRunner& autoplay() { return *autoplay_; }
    PlatformServices& platform() { return *platform_; }
    const AppOptions& options() const { return options_; }
    // A frame-loop service that lives as long as the app (renderers, input, the Android side).
    void keep(std::shared_ptr<void> service) { services_.push_back(std::move(service)); }

    static constexpr float kHeadlessFrame = 1.0f / 60.0f;
    // --screenshot: the scene runs this long (at the headless frame time) before the picture is taken.
    static constexpr float kScreenshotAfter = 2.0f;

    // The window (a hidden one for --screenshot), or null when running headless.
    Window* window() const { return window_.get(); }

private:
    bool loadFirstScene();
    // A window (or a hidden surface) with a GL renderer installed in the world; false, with the reason
    // logged, when there is no display or GL does not start.
    bool openWindow(bool offscreen);
    // With a window, sound comes out of the machine's audio output when it has one.
    void openAudio();
    int runHeadless();
    int runWindow();
    int runScreenshot();
    // Runs the script's and the player's commands due before a frame; false (with `code`) when the run
    // must end.
    bool prepareFrame(int& code);
    // A run with a script or the player ends once both are through.
    bool scriptAndPlayerDone() const;
    void addScriptCommands(ScriptRunner& runner);
    // --record and the flight recorder: what the run starts from, then everything from outside.
    void startRecording();
    // After each frame: a hash when one is due; at the end, the last one and the file closed.
    void afterFrame();
    void finishRecording();
    std::string hashNow() const;
    int runReplay();
    bool prepareReplay();

    AppOptions options_;
    GameHooks hooks_;
    std::unique_ptr<World> world_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<AutoplayRunner> autoplay_;
    std::unique_ptr<Monkey> monkey_;
    std::unique_ptr<PlatformServices> platform_;
    std::vector<std::shared_ptr<void>> services_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<class Recorder> recorder_;
    std::unique_ptr<class Replayer> replayer_;
    std::vector<std::pair<std::string, std::optional<std::string>>> startFiles_;  // read before anything else
    std::string replayFolder_;   // a replay's own data folder, made for it and removed after
    bool replayFailed_ = false;
    bool sceneLoadFailed_ = false;  // the run ends with an error: the game has nothing to show
    bool folderInUse_ = false;      // another game holds the data folder: nothing is made, run() returns 1
};

}  // namespace silk
