#include "bench/render_levels.h"

#include <link.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/in_child.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"
#include "game/core/autoplay.h"
#include "tests/support/heap_counter.h"

using namespace silk;
using Wall = std::chrono::steady_clock;

namespace render_levels {

namespace {

constexpr long kMostFrames = 2000;

// Processor time of every thread of the process (the GL driver's too), in milliseconds: on a machine
// shared with other work it moves less than the wall clock does.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Owned by the world after the render system, so its animate() marks the start of the render phase
// (only the late calls run between) and its render() the end, once the GL work of the frame is done.
// Nothing here may allocate: it runs inside the counted span.
class RenderMeter final : public WorldSystem {
public:
    RenderMeter(World& world, Renderer& renderer, const std::string& scene, const std::string& type,
                const Settings& settings, Result& result)
        : world_(world), renderer_(renderer), scene_(scene), type_(type), settings_(settings), r_(result) {}

    bool done() const { return done_; }

    void animate(float) override {
        created_ = Object::createdCount();
        destroyed_ = Object::destroyedCount();
        heap_ = heap::count();
        foreign_ = heap::foreign();
        start_ = Wall::now();
        cpuStart_ = processCpuMs();
    }

    void render() override {
        gl::Finish();
        const double ms = std::chrono::duration<double, std::milli>(Wall::now() - start_).count();
        const double cpu = processCpuMs() - cpuStart_;
        const long long allocs = heap::count() - heap_, driverAllocs = heap::foreign() - foreign_;
        const bool busy = Object::createdCount() != created_ || Object::destroyedCount() != destroyed_;
        Scene* active = world_.activeScene();
        if (!active || active->name() != scene_) {
            if (seen_ && !done_) stop("the level moved on to another scene before its frames were measured");
            return;
        }
        if (!seen_) {
            seen_ = true;
            const TypeInfo* type = type_.empty() ? nullptr : TypeInfo::find(type_);
            if (type && world_.index(*type).empty()) stop(("scene " + scene_ + " holds no " + type_).c_str());
            since_ = world_.clock().unscaledTime;
        }
        if (done_ || world_.clock().unscaledTime - since_ < settings_.warmup) return;
        const RenderStats& s = renderer_.stats();
        const long i = r_.frames++;
        ms_[i] = ms;
        cpu_[i] = cpu;
        calls_[i] = s.drawCalls;
        triangles_[i] = s.triangles;
        if (!busy) {
            ++r_.steadyFrames;
            r_.allocs += allocs;
            r_.driverAllocs += driverAllocs;
            if (allocs) ++r_.allocFrames;
        }
        if (r_.frames >= std::min(settings_.frames, kMostFrames)) finish();
    }

private:
    void stop(const char* why) {
        copyText(r_.note, why);
        done_ = true;
        world_.requestQuit();
    }

    void finish() {
        const long n = r_.frames;
        std::sort(ms_.begin(), ms_.begin() + n);
        std::sort(cpu_.begin(), cpu_.begin() + n);
        std::sort(calls_.begin(), calls_.begin() + n);
        std::sort(triangles_.begin(), triangles_.begin() + n);
        r_.medianMs = ms_[n / 2];
        r_.slowMs = ms_[std::min(n - 1, n * 9 / 10)];
        r_.medianCpuMs = cpu_[n / 2];
        r_.drawCalls = calls_[n / 2];
        r_.triangles = triangles_[n / 2];
        r_.ran = true;
        done_ = true;
        world_.requestQuit();
    }

    World& world_;
    Renderer& renderer_;
    const std::string& scene_;
    const std::string& type_;
    const Settings& settings_;
    Result& r_;
    bool seen_ = false, done_ = false;
    double since_ = 0;
    uint64_t created_ = 0, destroyed_ = 0;
    long long heap_ = 0, foreign_ = 0;
    Wall::time_point start_;
    double cpuStart_ = 0;
    std::array<double, kMostFrames> ms_{}, cpu_{};
    std::array<int, kMostFrames> calls_{}, triangles_{};
};

// The GL driver's own code (Mesa, and the LLVM it compiles shader variants with), so its allocations
// are counted apart from the render path's.
void markDriverCode() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name ? info->dlpi_name : "";
            if (!std::strstr(name, "LLVM") && !std::strstr(name, "gallium") && !std::strstr(name, "_dri.so")) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& p = info->dlpi_phdr[i];
                if (p.p_type != PT_LOAD || !(p.p_flags & PF_X)) continue;
                const char* begin = reinterpret_cast<const char*>(info->dlpi_addr + p.p_vaddr);
                heap::addForeignCode(begin, begin + p.p_memsz);
            }
            return 0;
        },
        nullptr);
}

}  // namespace

Result measure(const std::string& scene, const std::string& type, const Settings& settings, const std::string& dataDir) {
    Result result;
    log::setEcho(false);
    // The surface outlives the app, so the renderer goes while its context is still there.
    std::unique_ptr<gl::OffscreenSurface> surface = gl::OffscreenSurface::open(settings.width, settings.height);
    if (!surface) {
        copyText(result.note, "no off-screen GL surface (is SDL_VIDEODRIVER=offscreen usable here?)");
        return result;
    }
    AppOptions options;
    options.headless = true;  // the fixed frame time and no window loop; the renderer is swapped below
    options.autoplay = true;
    options.scene = scene;
    options.dataDir = dataDir;
    options.frames = std::lround((settings.warmup + 10) / App::kHeadlessFrame) + settings.frames * 2;

    RenderMeter* meter = nullptr;
    GameHooks hooks;
    hooks.setup = [&](App& app) {
        std::unique_ptr<GlRenderer> gl = GlRenderer::create();
        if (!gl) return;
        gl->setTargetSize(settings.width, settings.height);
        markDriverCode();
        Input::of(app.world()).setScreenSize(settings.width, settings.height);
        Renderer& renderer = RenderSystem::install(app.world(), std::move(gl)).renderer();
        auto owned = std::make_unique<RenderMeter>(app.world(), renderer, scene, type, settings, result);
        meter = owned.get();
        app.world().own(std::move(owned));
    };
    // The player plays as under --autoplay; its verdict does not end the run.
    bool playing = true;
    hooks.autoplay = [&](App& app) {
        if (!playing) return AutoplayStep::Continue;
        if (Autoplay::instance().step(app.world(), app.autoplay().commands()) != AutoplayStep::Continue) playing = false;
        return AutoplayStep::Continue;
    };
    int code;
    {
        App app(options, hooks);
        code = app.run();
    }
    if (!meter) copyText(result.note, "the GL renderer does not start on the off-screen surface");
    else if (!result.ran && result.note[0] == 0)
        copyText(result.note, "the run ended with code " + std::to_string(code) + " before its frames were measured");
    return result;
}

}  // namespace render_levels
