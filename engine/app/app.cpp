#include "engine/app/app.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL2/SDL.h>

#include "engine/anim/animators.h"
#include "engine/app/android_start.h"
#include "engine/app/recorder.h"
#include "engine/app/render_commands.h"
#include "engine/app/replayer.h"
#include "engine/app/sound_switch.h"
#include "engine/app/state_hash.h"
#include "engine/app/systems.h"
#include "engine/app/ui_commands.h"
#include "engine/app/window.h"
#include "engine/app/window_loop.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_device.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace silk {

const char* appUsage() {
    return "usage: silkstrike [--headless] [--autoplay] [--script FILE] [--screenshot FILE] [--scene NAME]\n"
           "                  [--data-dir DIR] [--assets DIR] [--frames N] [--fullscreen] [--log-events]\n"
           "                  [--android KEY=VALUE ...] [--levels N] [--monkey SEED [--monkey-events N]]\n"
           "                  [--record FILE | --replay FILE] [--hash-every N]\n";
}

bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        if (i) out.commandLine += ' ';
        out.commandLine += argv[i];
    }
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
        else if (a == "--record") { if (!value(out.record)) return false; }
        else if (a == "--replay") { if (!value(out.replay)) return false; }
        else if (a == "--android") {
            std::string kv;
            if (!value(kv)) return false;
            if (kv.find('=') == std::string::npos) {
                error = "--android takes KEY=VALUE, got " + kv;
                return false;
            }
            out.android.push_back(kv);
        } else if (a == "--frames" || a == "--levels" || a == "--monkey" || a == "--monkey-events" || a == "--hash-every") {
            std::string n;
            if (!value(n)) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long v = std::strtoull(n.c_str(), &end, 10);
            const bool seed = a == "--monkey";
            const unsigned long long most = a == "--levels" ? 100'000'000ull : 1'000'000'000'000ull;
            if (n.empty() || *end || n[0] == '-' || errno == ERANGE || (!seed && v > most) ||
                ((a == "--levels" || a == "--hash-every") && v == 0)) {
                error = a + " takes a whole number, got " + n;
                return false;
            }
            if (a == "--frames") out.frames = static_cast<long>(v);
            else if (a == "--levels") out.levels = static_cast<long>(v);
            else if (a == "--hash-every") out.hashEvery = static_cast<long>(v);
            else if (seed) out.monkey = true, out.monkeySeed = v;
            else out.monkeyEvents = static_cast<long>(v);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // A replay's input, scene and Android side all come from its file: nobody else may play.
    if (!out.replay.empty()) {
        const char* other = out.autoplay ? "--autoplay" : !out.script.empty() ? "--script" : out.monkey ? "--monkey"
                            : !out.record.empty() ? "--record" : !out.scene.empty() ? "--scene"
                            : !out.android.empty() ? "--android" : !out.screenshot.empty() ? "--screenshot" : nullptr;
        if (other) {
            error = std::string("--replay plays the recorded input only; it does not go with ") + other;
            return false;
        }
    }
    return true;
}

App::App(AppOptions options, GameHooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {
#ifdef __ANDROID__
    // Options may still name other folders (SDL passes the activity's arguments on).
    android_start::prepareStorage();
#endif
    if (!options_.replay.empty() && !prepareReplay()) {
        replayFailed_ = true;
        return;
    }
    if (!options_.dataDir.empty()) setDataFolder(options_.dataDir);
    if (!options_.assetsDir.empty()) assets::setDirectory(options_.assetsDir);
    // Before anything reads or writes there. Exiting is kinder than playing on without saving: a player
    // would lose the whole session's progress unawares, and the settings and analytics would still clash.
    if (claimDataFolder() == FolderClaim::InUse) {
        log::error("the data folder ", dataFolder(), " is in use by another game; one game at a time per data folder: ",
                   "quit that one first, or give this one another --data-dir");
        folderInUse_ = true;
        return;
    }
    log::setFile(dataPath("silkstrike.log"));
    // What this run starts from, for a recording: before anything reads or writes there.
    if (options_.replay.empty())
        for (const char* name : replay::kStartFiles) {
            FileRead f = readFile(dataPath(name), 1u << 24);
            startFiles_.emplace_back(name, f.ok() ? std::optional<std::string>(std::move(f.bytes)) : std::nullopt);
        }
    // Read while the first scene is built, not in the first frame that has an animator.
    Animators::preloadSharedLibrary();
    world_ = std::make_unique<World>();
    world_->setSceneSource(std::make_unique<FileSceneSource>());
    platform_ = std::make_unique<PlatformServices>(*world_, dataFolder(), options_.logEvents);
    installSystems(*world_, platform_.get());
    script_ = std::make_unique<ScriptRunner>(*world_);
    autoplay_ = std::make_unique<AutoplayRunner>(*world_);
    addScriptCommands(*script_);
    addScriptCommands(autoplay_->commands());
    world_->sceneLoaded.addPermanentListener([](Scene& s) { log::info("scene loaded: ", s.name()); });
    // A scene the game switches to but cannot have would leave the player in front of an empty screen
    // (or the last one) for good; end the run instead, as an error.
    world_->sceneLoadFailed.addPermanentListener([this](const std::string& name) {
        log::error("scene \"", name, "\" cannot be loaded; ending the run");
        sceneLoadFailed_ = true;
        world_->requestQuit();
    });
}

void App::addScriptCommands(ScriptRunner& runner) {
    platform_->addScriptCommands(runner);
    addRenderCommands(runner);
    addUiScriptCommands(runner);
}

bool App::prepareReplay() {
    std::string error;
    replayer_ = Replayer::load(options_.replay, error);
    if (!replayer_) {
        log::error("--replay: ", error);
        return false;
    }
    // A folder of its own, so the player's progress is never played over: one made for it, or an
    // empty one given with --data-dir.
    std::string folder = options_.dataDir;
    if (folder.empty()) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "silkstrike-replay-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            log::error("--replay: cannot make a data folder for the replay: ", std::strerror(errno));
            return false;
        }
        folder = replayFolder_ = pattern;
    }
    if (!replayer_->prepareFolder(folder, error)) {
        log::error("--replay: ", error);
        return false;
    }
    options_.dataDir = folder;
    options_.scene = replayer_->header().scene;
    log::info("replay of ", options_.replay, " (", replayer_->header().args, ") in ", folder);
    return true;
}

void App::startRecording() {
    replay::Header h;
    h.build = buildId();
    h.step = window_ && options_.screenshot.empty() ? 1.0f / 60.0f : kHeadlessFrame;
    const Input& in = Input::of(*world_);
    h.screenWidth = in.screenWidth();
    h.screenHeight = in.screenHeight();
    h.seed = World::kRandomSeed;
    h.android = platform_->usesDesktop() ? "desktop" : "other";
    h.scene = options_.scene;
    h.args = options_.commandLine;
    for (auto& [name, bytes] : startFiles_) h.files.push_back({name, bytes.has_value(), bytes.value_or("")});
    startFiles_.clear();
    recorder_ = std::make_unique<Recorder>(*world_, h, dataPath(FlightRecorder::kFolder));
    platform_->onDesktopSet = [this](std::string_view key, std::string_view value) {
        replay::Entry e;
        e.kind = replay::Kind::AndroidSet;
        e.a = std::string(key);
        e.b = std::string(value);
        recorder_->note(std::move(e));
    };
    if (!options_.record.empty()) {
        std::string error;
        if (!recorder_->openFile(options_.record, error)) log::error("--record: ", error, "; the run goes on unrecorded");
    }
}

std::string App::hashNow() const { return stateHash(*world_, hooks_.stateBytes); }

void App::afterFrame() {
    const std::uint64_t frame = world_->clock().frameCount;
    const bool due = options_.hashEvery > 0 && frame % static_cast<std::uint64_t>(options_.hashEvery) == 0;
    if (replayer_) {
        if (!due && !replayer_->wantsHash()) return;
        std::string hex = hashNow();
        if (due) log::info("hash ", frame, " ", hex);
        replayer_->compareHash(hex);
        return;
    }
    if (!due) return;
    std::string hex = hashNow();
    log::info("hash ", frame, " ", hex);
    if (recorder_) recorder_->hash(frame, hex);
}

void App::finishRecording() {
    if (!recorder_ || (options_.record.empty() && options_.hashEvery == 0)) return;
    const std::uint64_t frame = world_->clock().frameCount;
    std::string hex = hashNow();
    log::info("hash ", frame, " ", hex, " (end)");
    recorder_->finish(frame, hex);
}

App::~App() {
    if (platform_) platform_->onDesktopSet = nullptr;
    recorder_.reset();
    replayer_.reset();
    monkey_.reset();
    autoplay_.reset();
    script_.reset();
    platform_.reset();
    // The world's renderer frees its GL objects while the window's context still exists.
    world_.reset();
    services_.clear();
    window_.reset();
    log::setFile("");
    if (!replayFolder_.empty()) {
        releaseDataFolder();
        setDataFolder("");
        std::error_code ec;
        std::filesystem::remove_all(replayFolder_, ec);
    }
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

bool App::openWindow(bool offscreen) {
    WindowConfig config;
    config.offscreen = offscreen;
    config.fullscreen = options_.fullscreen && !offscreen;
    std::unique_ptr<Window> window = Window::open(config);
    if (!window) return false;
    if (!offscreen && (window->videoDriver() == "offscreen" || window->videoDriver() == "dummy")) {
        // SDL settles for an invisible driver when there is no display; a window nobody sees is only
        // wanted when SDL_VIDEODRIVER asks for it (tests of the window loop).
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || window->videoDriver() != asked) {
            log::error("no display: SDL found only the '", window->videoDriver(), "' video driver");
            return false;
        }
    }
    std::unique_ptr<GlRenderer> gl = GlRenderer::create();
    if (!gl) return false;
#ifdef __ANDROID__
    gl->settings().fontPath = android_start::fontPath();
#endif
    gl->setTargetSize(window->width(), window->height());
    Input::of(*world_).setScreenSize(window->width(), window->height());
    RenderSystem::install(*world_, std::move(gl));
    window_ = std::move(window);
    if (!offscreen) openAudio();
    return true;
}

void App::openAudio() {
    // A machine without sound (no card, no server) plays silently: one line, then the null device.
    std::string why;
    std::unique_ptr<audio::MixerDevice> device = audio::MixerDevice::open(why);
    if (!device) {
        log::info("audio: no output device (", why, "); the game plays silently");
        return;
    }
    log::info("audio: ", device->name());
    AudioSystem::of(*world_).useDevice(std::move(device));
}

int App::run() {
    if (replayFailed_) return 2;
    if (folderInUse_) return 1;
    // The renderer comes first: game set-up and the first scene's creation calls may already use it.
    if (!options_.screenshot.empty()) {
        if (!openWindow(true)) {
            log::error("--screenshot: cannot render off-screen (no GL context); no picture written");
            return 1;
        }
    } else if (!options_.headless && !openWindow(false)) {
        log::error("no display to open a window on (or GL does not start there); running headless instead");
    }
    if (!window_) {
        // Headless: the null renderer, on the screen input assumes, so projections and taps agree.
        Input& in = Input::of(*world_);
        RenderSystem::install(*world_, nullptr).renderer().setTargetSize(in.screenWidth(), in.screenHeight());
    }
    if (replayer_) {
        replayer_->attach(*world_, *platform_);
        replayer_->atStart();
    } else {
        startRecording();
    }
    for (const std::string& kv : options_.android) {
        std::string error;
        if (!platform_->apply(kv, error)) {
            log::error("--android ", kv, ": ", error);
            return 2;
        }
    }
    // The player's sound choice from an earlier run holds from the first scene on.
    applyStoredSoundChoice(*world_);
    if (hooks_.setup) hooks_.setup(*this);
    if (!options_.script.empty()) {
        std::string error;
        if (!script_->loadFile(options_.script, error)) {
            log::error("script: ", error);
            return 1;
        }
    }
    // A later scene starts as it is after boot.
    const bool pastBoot = !options_.scene.empty() && options_.scene != hooks_.firstScene;
    if (pastBoot && hooks_.bootState && !hooks_.bootState(*this)) {
        log::error("--scene ", options_.scene, ": cannot set up what boot leaves behind");
        return 1;
    }
    if (!loadFirstScene()) return 1;
    if (replayer_) return runReplay();
    if (options_.autoplay && hooks_.autoplay) autoplay_->start([this] { return hooks_.autoplay(*this); });
    if (options_.monkey) {
        monkey_ = std::make_unique<Monkey>(*world_, options_.monkeySeed, options_.monkeyEvents);
        addScriptCommands(monkey_->commands());
    }
    recorder_->loopStarts();
    int code = !options_.screenshot.empty() ? runScreenshot() : window_ ? runWindow() : runHeadless();
    finishRecording();
    return sceneLoadFailed_ ? 1 : code;
}

int App::runHeadless() {
    // Without a script or a player, a headless run shows ten seconds of the game and ends.
    const bool scripted = !options_.script.empty();
    // The built-in player has half an hour of game time per level it is to win.
    const double limit = options_.autoplay ? 30 * 60.0 * static_cast<double>(options_.levels)
                                           : (scripted || monkey_ ? 24 * 3600.0 : 10.0);
    long frames = 0;
    int code = 0;
    while (true) {
        if (!prepareFrame(code)) return code;
        recorder_->beforeFrame(kHeadlessFrame);
        world_->frame(kHeadlessFrame);
        afterFrame();
        ++frames;
        if (world_->quitRequested()) break;
        if (options_.frames >= 0 && frames >= options_.frames) break;
        if (scriptAndPlayerDone()) break;
        if (world_->clock().unscaledTime >= limit) {
            if (options_.autoplay) {
                log::error("autoplay did not finish within ", limit, " s of game time");
                return 1;
            }
            break;
        }
    }
    log::info("ran ", frames, " frames, ", world_->clock().unscaledTime, " s");
    return 0;
}

// The script and the player before a frame, each on its own timeline: false when the run must end (the
// exit code set).
bool App::prepareFrame(int& code) {
    script_->beforeFrame();
    if (script_->failed()) return code = 1, false;
    autoplay_->beforeFrame();
    if (autoplay_->failed()) return code = 1, false;
    if (monkey_) {
        monkey_->beforeFrame();
        if (monkey_->failed()) return code = 1, false;
    }
    return true;
}

bool App::scriptAndPlayerDone() const {
    const bool scripted = !options_.script.empty();
    if (!scripted && !options_.autoplay && !monkey_) return false;
    return (!scripted || script_->idle()) && !autoplay_->running() && (!monkey_ || monkey_->done());
}

int App::runScreenshot() {
    // Fixed frames, as headless, so the same scene gives the same picture every time.
    const long frames = std::lround(kScreenshotAfter / kHeadlessFrame);
    RenderSystem& rs = RenderSystem::of(*world_);
    bool written = false;
    int code = 0;
    for (long i = 0; i < frames; ++i) {
        if (!prepareFrame(code)) return code;
        bool last = i == frames - 1 || world_->quitRequested();
        if (last) rs.requestScreenshot(options_.screenshot, [&written](bool ok) { written = ok; });
        recorder_->beforeFrame(kHeadlessFrame);
        world_->frame(kHeadlessFrame);
        afterFrame();
        window_->swap();
        if (last) break;
    }
    log::info("ran ", world_->clock().frameCount, " frames, ", world_->clock().unscaledTime, " s, for the screenshot");
    return written ? 0 : 1;
}

int App::runWindow() {
    // On a real clock a level loading behind the lobby must not stall the lobby's frames; fixed-step
    // runs keep the default, so they repeat exactly.
    world_->setSceneLoadPacing(SceneLoadPacing::realTime());
    Input& in = Input::of(*world_);
    WindowEvents events(*world_, in);
    // On a phone the app may be stopped right after this; the pause (and the save it triggers) must
    // happen inside the notification.
    window_->setBackgroundHandler([&events](bool background) { events.setAway(background); });
    std::vector<WindowEvent> pending;
    FrameClock clock;
    FramePacer pacer(displayRefreshRate(*window_));
    log::info("window: frames paced to ", pacer.refreshRate(), " Hz");
    long frames = 0;
    int code = 0;
    while (true) {
        // Before the events are read, so what they say reaches the frame without a sleep in between.
        pacer.wait();
        // Typed text reaches the game only while an input field is being edited.
        window_->setTextInput(ui::UiSystem::of(*world_).editing());
        window_->pump(pending);
        for (const WindowEvent& e : pending) {
            events.apply(e);
            // A window moved or restored may be on another display.
            if (e.type == WindowEvent::Type::Resized || e.type == WindowEvent::Type::Restored)
                pacer.setRefreshRate(displayRefreshRate(*window_));
        }
        if (world_->quitRequested()) break;
        if (events.away()) {
            // Nothing runs while the app is away; the first frame back is not one long frame.
            SDL_Delay(50);
            clock.reset();
            pacer.reset();
            continue;
        }
        if (!prepareFrame(code)) break;
        const float dt = clock.tick();
        recorder_->beforeFrame(dt);
        world_->frame(dt);
        afterFrame();
        window_->swap();
        ++frames;
        if (world_->quitRequested()) break;
        if (options_.frames >= 0 && frames >= options_.frames) break;
        if (scriptAndPlayerDone()) break;
    }
    window_->setBackgroundHandler({});
    log::info("ran ", frames, " frames, ", world_->clock().unscaledTime, " s");
    return code;
}

int App::runReplay() {
    // In a window the recorded frames are shown at the display's pace; only closing it counts, the
    // rest of what the window says is the viewer's, not the run's.
    std::unique_ptr<FramePacer> pacer;
    if (window_) pacer = std::make_unique<FramePacer>(displayRefreshRate(*window_));
    std::vector<WindowEvent> pending;
    const auto started = std::chrono::steady_clock::now();
    while (replayer_->framesLeft()) {
        if (window_) {
            pacer->wait();
            window_->pump(pending);
            bool closed = false;
            for (const WindowEvent& e : pending) closed = closed || e.type == WindowEvent::Type::Quit;
            if (closed) break;
        }
        const float dt = replayer_->beforeFrame();
        world_->frame(dt);
        afterFrame();
        if (window_) window_->swap();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    log::info("replayed ", world_->clock().frameCount, " frames (", world_->clock().unscaledTime, " s of game time) in ",
              seconds, " s");
    const std::string hex = hashNow();
    log::info("hash ", world_->clock().frameCount, " ", hex, " (end)");
    const int code = replayer_->finish(hex);
    return sceneLoadFailed_ && code == 0 ? 1 : code;
}

}  // namespace silk
