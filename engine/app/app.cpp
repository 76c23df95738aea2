#include "engine/app/app.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"

namespace silk {

const char* appUsage() {
    return "usage: silkstrike [--headless] [--autoplay] [--script FILE] [--screenshot FILE] [--scene NAME]\n"
           "                  [--data-dir DIR] [--assets DIR] [--frames N] [--fullscreen] [--log-events]\n"
           "                  [--android KEY=VALUE ...]\n";
}

bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--headless") out.headless = true;
        else if (a == "--autoplay") out.autoplay = true;
        else if (a == "--log-events") out.logEvents = true;
        else if (a == "--fullscreen") out.fullscreen = true;
        else if (a == "--script") { if (!value(out.script)) return false; }
        else if (a == "--screenshot") { if (!value(out.screenshot)) return false; }
        else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
        else if (a == "--assets") { if (!value(out.assetsDir)) return false; }
        else if (a == "--scene") { if (!value(out.scene)) return false; }
        else if (a == "--android") {
            std::string kv;
            if (!value(kv)) return false;
            if (kv.find('=') == std::string::npos) {
                error = "--android takes KEY=VALUE, got " + kv;
                return false;
            }
            out.android.push_back(kv);
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return false;
            char* end = nullptr;
            long v = std::strtol(n.c_str(), &end, 10);
            if (n.empty() || *end || v < 0) {
                error = "--frames takes a whole number, got " + n;
                return false;
            }
            out.frames = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

namespace {

// Script and autoplay fingers go through the same input queue as the mouse and touch screen.
class InputPointer final : public PointerSink {
public:
    explicit InputPointer(Input& input) : input_(input) {}
    void press(int finger, Vector2 p) override { input_.pointerDown(finger, p); }
    void move(int finger, Vector2 p) override { input_.pointerMove(finger, p); }
    void release(int finger) override { input_.pointerUp(finger); }
    Vector2 screenSize() const override { return input_.screenSize(); }

private:
    Input& input_;
};

}  // namespace

App::App(AppOptions options, GameHooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {
    if (!options_.dataDir.empty()) setDataFolder(options_.dataDir);
    if (!options_.assetsDir.empty()) assets::setDirectory(options_.assetsDir);
    log::setFile(dataPath("silkstrike.log"));
    world_ = std::make_unique<World>();
    world_->setSceneSource(std::make_unique<FileSceneSource>());
    pointer_ = std::make_unique<InputPointer>(Input::of(*world_));
    script_ = std::make_unique<ScriptRunner>(*world_, *pointer_);
    platform_ = std::make_unique<PlatformServices>(*world_, dataFolder(), options_.logEvents);
    platform_->addScriptCommands(*script_);
    world_->sceneLoaded.addListener([](Scene& s) { log::info("scene loaded: ", s.name()); });
}

App::~App() {
    script_.reset();
    platform_.reset();
    world_.reset();
    services_.clear();
    log::setFile("");
}

bool App::loadFirstScene() {
    std::string name = options_.scene.empty() ? hooks_.firstScene : options_.scene;
    SceneSource* source = world_->sceneSource();
    if (name.empty() || !source->has(name)) {
        log::error("no scene \"", name, "\" to start with (scenes: ", source->names().size(), " under ", assets::path("scenes"), ")");
        return false;
    }
    std::string error;
    std::unique_ptr<Scene> scene = source->build(name, error);
    if (!scene) {
        log::error("cannot load scene \"", name, "\": ", error);
        return false;
    }
    Scene& s = world_->attachScene(std::move(scene));
    world_->sceneLoaded.invoke(s);
    return true;
}

int App::run() {
    for (const std::string& kv : options_.android) {
        std::string error;
        if (!platform_->apply(kv, error)) {
            log::error("--android ", kv, ": ", error);
            return 2;
        }
    }
    if (hooks_.setup) hooks_.setup(*this);
    if (!options_.script.empty()) {
        std::string error;
        if (!script_->loadFile(options_.script, error)) {
            log::error("script: ", error);
            return 1;
        }
    }
    if (!loadFirstScene()) return 1;
    return runHeadless();
}

int App::runHeadless() {
    // Without a script or a player, a headless run shows ten seconds of the game and ends.
    const bool scripted = !options_.script.empty();
    const double limit = options_.autoplay ? 30 * 60.0 : (scripted ? 24 * 3600.0 : 10.0);
    long frames = 0;
    bool autoplayDone = !options_.autoplay || !hooks_.autoplay;
    bool autoplayFailed = false;
    while (true) {
        script_->beforeFrame();
        if (script_->failed()) return 1;
        if (!autoplayDone && script_->idle()) {
            AutoplayStep step = hooks_.autoplay(*this);
            autoplayDone = step != AutoplayStep::Continue;
            autoplayFailed = step == AutoplayStep::Failed;
            if (autoplayFailed) break;
        }
        world_->frame(kHeadlessFrame);
        ++frames;
        if (world_->quitRequested()) break;
        if (options_.frames >= 0 && frames >= options_.frames) break;
        if (scripted && script_->idle() && autoplayDone) break;
        if (!scripted && options_.autoplay && autoplayDone && script_->idle()) break;
        if (world_->clock().unscaledTime >= limit) {
            if (options_.autoplay) {
                log::error("autoplay did not finish within ", limit, " s of game time");
                return 1;
            }
            break;
        }
    }
    log::info("ran ", frames, " frames, ", world_->clock().unscaledTime, " s");
    return script_->failed() || autoplayFailed ? 1 : 0;
}

}  // namespace silk
