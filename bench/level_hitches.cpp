#include "bench/level_hitches.h"

#include <algorithm>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/level_list.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/null_renderer.h"
#include "game/core/boot_state.h"
#include "game/core/levels_loader.h"
#include "game/core/save/save_data.h"

using namespace silk;
using Wall = std::chrono::steady_clock;

namespace hitches {

namespace {

template <size_t N> void copyText(char (&to)[N], const std::string& from) { std::snprintf(to, N, "%s", from.c_str()); }

double msSince(Wall::time_point t) { return std::chrono::duration<double, std::milli>(Wall::now() - t).count(); }

// Processor time of the calling thread, in milliseconds.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Lobby frames timed from this system's frame start to its frame end.
class LoadMeter final : public WorldSystem {
public:
    // Frames the ready level is held back before it is let in: the lobby goes on as if nobody tapped.
    static constexpr long kHoldFrames = 30;
    // A load that is not ready after this many frames is reported, not waited for.
    static constexpr long kGiveUpFrames = 3000;

    LoadMeter(World& world, std::string scene, LoadResult& result) : world_(world), scene_(std::move(scene)), r_(result) {}

    void frameStart() override {
        Scene* active = world_.activeScene();
        inLobby_ = active && active->name() == "Lobby";
        start_ = Wall::now();
        startCpu_ = threadMs();
    }

    void frameEnd() override {
        const double ms = threadMs() - startCpu_, wallMs = msSince(start_);
        Scene* active = world_.activeScene();
        if (active && active->name() == scene_) {
            if (inLobby_) r_.switchFrameMs = ms;
            r_.ran = r_.note[0] == 0;
            world_.requestQuit();
            return;
        }
        if (!inLobby_ || !active || active->name() != "Lobby") return stop("the lobby moved on to another scene");
        ++r_.lobbyFrames;
        if (r_.lobbyFrames == 1) r_.firstFrameMs = ms;
        else r_.maxLaterFrameMs = std::max(r_.maxLaterFrameMs, ms);
        if (ms > r_.maxFrameMs) {
            r_.maxFrameMs = ms;
            r_.maxFrameIndex = r_.lobbyFrames;
        }
        r_.maxFrameWallMs = std::max(r_.maxFrameWallMs, wallMs);
        const SceneLoad* load = nullptr;
        for (const auto& l : world_.sceneLoads())
            if (l->sceneName() == scene_) load = l.get();
        if (!load) return stop("the lobby is not loading " + scene_);
        if (!r_.framesToReady && load->progress() >= 0.9f) r_.framesToReady = r_.lobbyFrames;
        if (r_.framesToReady && r_.lobbyFrames == r_.framesToReady + kHoldFrames) {
            // What the lobby hero's tap leads to, half a second later.
            if (auto* loader = world_.findObjectOfType<LevelsLoader>()) loader->LoadNextFinishComplete();
            else return stop("the lobby has no LevelsLoader");
        }
        if (r_.lobbyFrames > kGiveUpFrames) stop("not ready after " + std::to_string(kGiveUpFrames) + " frames");
        // Frames as a 60 Hz display shows them, so the loader's worker has the time it has on a device.
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(16667));
    }

private:
    void stop(const std::string& why) {
        if (r_.note[0] == 0) copyText(r_.note, why);
        world_.requestQuit();
    }

    World& world_;
    std::string scene_;
    LoadResult& r_;
    bool inLobby_ = false;
    Wall::time_point start_;
    double startCpu_ = 0;
};

}  // namespace

LoadResult measureLoad(const std::string& scene, const std::string& dataDir) {
    LoadResult result;
    log::setEcho(false);
    std::string error;
    std::vector<std::string> list = levels::names(error);
    auto entry = std::find(list.begin(), list.end(), scene);
    AppOptions options;
    options.headless = true;
    options.scene = "Lobby";
    options.dataDir = dataDir;
    options.frames = LoadMeter::kGiveUpFrames + 600;  // a safety net only
    GameHooks hooks;
    hooks.bootState = [&](App& app) {
        if (!prepareBootState(app.world(), "Lobby")) return false;
        // The lobby loads the entry for the level number; an outside scene goes in the list's place.
        if (entry == list.end()) {
            list = {scene};
            entry = list.begin();
        }
        SaveData::globalLevelNumber = static_cast<int>(entry - list.begin()) + 1;
        SaveData::globalGameFinishedCounter = 0;
        return true;
    };
    const bool outside = entry == list.end();
    hooks.setup = [&](App& app) {
        // As in a window: the lobby's frames are what a player would see.
        app.world().setSceneLoadPacing(SceneLoadPacing::realTime());
        app.world().own(std::make_unique<LoadMeter>(app.world(), scene, result));
    };
    App app(options, hooks);
    if (outside) {
        // The lobby's LevelsLoader reads its list from its scene; point it at the asked-for scene.
        app.world().sceneLoaded.addPermanentListener([&](Scene&) {
            for (LevelsLoader* l : app.world().findObjectsOfType<LevelsLoader>(true)) l->levels = {scene};
        });
    }
    int code = app.run();
    if (!result.ran && result.note[0] == 0) copyText(result.note, "the run ended with code " + std::to_string(code));
    return result;
}

GlyphResult measureNewGlyphs() {
    GlyphResult result;
    log::setEcho(false);
    constexpr int kWidth = 540, kHeight = 960;
    std::unique_ptr<gl::OffscreenSurface> surface = gl::OffscreenSurface::open(kWidth, kHeight);
    std::unique_ptr<Renderer> renderer;
    if (surface) renderer = GlRenderer::create();
    if (!renderer) renderer = std::make_unique<NullRenderer>();
    copyText(result.backend, renderer->backendName());
    renderer->setTargetSize(kWidth, kHeight);
    const bool gl = std::string(renderer->backendName()) == "gl";

    TextStyle style;
    style.size = 40;
    const Rect box{20, 20, kWidth - 40.0f, kHeight - 40.0f};
    double wallMs = 0;
    auto drawFrame = [&](const std::string& text) {
        Wall::time_point t = Wall::now();
        const double cpu = threadMs();
        Frame& f = renderer->beginFrame();
        f.camera.clear = ClearMode::Color;
        f.uiText(text, box, style);
        renderer->endFrame();
        // The driver may only queue the upload; the frame is not over until it has been done.
        if (gl) gl::Finish();
        wallMs = msSince(t);
        return threadMs() - cpu;
    };
    drawFrame("Level 1  0123456789");  // the font opened, a first atlas upload, shaders warm
    drawFrame("Level 1  0123456789");

    // Common characters from the start of the CJK block, 50 fresh ones per trial.
    constexpr int kTrials = 15, kPerFrame = 50;
    std::vector<double> times, walls, uploads;
    double repeat = 0;
    for (int t = 0; t < kTrials; ++t) {
        std::string text;
        for (int i = 0; i < kPerFrame; ++i) {
            char32_t cp = 0x4E00 + 7 * (t * kPerFrame + i);  // spread out, as the words of a screen are
            text += char(0xE0 | (cp >> 12));
            text += char(0x80 | ((cp >> 6) & 0x3F));
            text += char(0x80 | (cp & 0x3F));
        }
        uint64_t before = renderer->uploadedTextureBytes();
        times.push_back(drawFrame(text));
        walls.push_back(wallMs);
        uploads.push_back(double(renderer->uploadedTextureBytes() - before));
        repeat += drawFrame(text);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    result.trials = kTrials;
    result.medianMs = sorted[sorted.size() / 2];
    result.maxMs = sorted.back();
    std::sort(walls.begin(), walls.end());
    result.medianWallMs = walls[walls.size() / 2];
    result.repeatMs = repeat / kTrials;
    std::sort(uploads.begin(), uploads.end());
    result.uploadedKib = uploads[uploads.size() / 2] / 1024.0;
    result.ran = true;
    return result;
}

}  // namespace hitches
