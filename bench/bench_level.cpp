// Whole levels, headless: the game's own App booted from its libraries the way `silkstrike --headless
// --autoplay --scene NAME` boots it (null renderer, fixed 60 Hz frames, the built-in player at the
// controls), then timed and its heap counted frame by frame. Each level runs in a forked child of its
// own, so it starts from a fresh game state (the save state is static) and its peak memory is its own.
// Each kind is watched on the heaviest level of that kind in the list, the one whose scene lays out the
// most (level_list.h). Then two single-frame hitches (level_hitches.h): the lobby while the heaviest
// level of the whole list (or --load-scene) loads behind it, and a frame of text with glyphs never
// drawn before.
//
//   bench-level [--seconds N] [--warmup S] [--scene NAME [--prefix P]] [--load-scene NAME]
//               [--hitches-only] [--keep-data] [--name-allocs]
//
// --name-allocs prints, for each level, the call stacks that allocated in the counted frames
// (alloc_sites.h); it slows the frames that allocate, so its timings are not the bench's.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "bench/alloc_sites.h"
#include "bench/in_child.h"
#include "bench/level_hitches.h"
#include "bench/level_list.h"
#include "game/core/autoplay.h"
#include "tests/support/heap_counter.h"

using namespace silk;
using Wall = std::chrono::steady_clock;

namespace {

using levels::isOfKind;
using levels::Kind;
using levels::kKinds;

// A level to play and measure, and the row it is reported under.
struct Run {
    std::string prefix, label, scene;
    std::string type;  // the component it must hold once loaded; empty: any scene
};

struct Settings {
    double seconds = 30;
    double warmup = 3;
    bool keepData = false;
    bool hitchesOnly = false;
    bool nameAllocs = false;
    std::string loadScene;  // empty: the heaviest entry of the level list
};

// What a child process hands back through its pipe: plain data only.
struct Result {
    bool ran = false;
    char note[200] = "";      // why it did not run, or what went wrong on the way
    char player[80] = "";     // how the built-in player got on
    long frames = 0;          // measured frames
    long busyFrames = 0;      // of those, frames that made or destroyed objects
    long allocFrames = 0;     // steady frames that allocated at all
    long long steadyAllocs = 0;
    long long maxSteadyAllocs = 0;
    long long betweenAllocs = 0;  // between the measured frames: the player and its script, not the game
    double loopSeconds = 0;       // wall time of the measured frames with what runs between them
    double frameSeconds = 0;      // the world's frames alone
    double maxFrameSeconds = 0;
    double maxFrameAt = 0;        // game time of the slowest frame
    World::PhaseTimes shares;     // of the measured frames, by kind of work (seconds, summed)
    double peakRssMib = 0;
    int restarts = 0;
    int logErrors = 0;
    char firstError[160] = "";

    double simSpeed() const { return loopSeconds > 0 ? frames * App::kHeadlessFrame / loopSeconds : 0; }
    double frameUs() const { return frames ? frameSeconds / frames * 1e6 : 0; }
    double shareUs(double seconds) const { return frames ? seconds / frames * 1e6 : 0; }
    double allocsPerFrame() const {
        long steady = frames - busyFrames;
        return steady > 0 ? double(steadyAllocs) / steady : 0;
    }
};

double peakRssMib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kB on Linux
}

// Times each world frame from this system's frame start to its frame end and counts the heap over the
// same span. What runs between two frames is counted apart: the script runner carrying the player's
// taps and the player itself (on a phone there is a finger instead), and the frame starts and ends of
// the systems installed before or after this one (the Android side's messages, a UI flag). A frame is
// "busy" when an object was made or destroyed anywhere since the last frame end. Bookkeeping here must
// not allocate: it runs inside the counted spans.
class LevelMeter final : public WorldSystem {
public:
    LevelMeter(World& world, const Run& run, const Settings& settings, Result& result)
        : world_(world), run_(run), result_(result), warmup_(settings.warmup),
          target_(std::lround(settings.seconds / App::kHeadlessFrame)) {
        if (settings.nameAllocs) {
            sites_ = std::make_unique<allocsites::Recorder>();
            allocsites::active = sites_.get();
            heap::watcher = &allocsites::watch;
        }
        endMark();
        startMark();
        world_.timePhases(&phases_);
    }
    ~LevelMeter() override {
        world_.timePhases(nullptr);
        heap::watcher = nullptr;
        allocsites::active = nullptr;
        if (sites_) sites_->print(40);
    }

    bool playerWanted() const { return playerOn_; }
    void playerFinished(bool failed) {
        playerOn_ = false;
        char text[80];
        std::snprintf(text, sizeof text, "%s at %.1f s", failed ? "failed" : "done", world_.clock().unscaledTime);
        copyText(result_.player, text);
    }

    void frameStart() override {
        betweenAllocs_ = heap::count() - endHeap_;
        startMark();
    }

    void frameEnd() override {
        const Wall::time_point now = Wall::now();
        Span span;
        span.allocs = heap::count() - startHeap_;
        span.seconds = std::chrono::duration<double>(now - start_).count();
        span.loopSeconds = std::chrono::duration<double>(now - end_).count();
        span.betweenAllocs = betweenAllocs_;
        span.busy = Object::createdCount() != created_ || Object::destroyedCount() != destroyed_;
        Scene* active = world_.activeScene();
        const bool inLevel = active && active->name() == run_.scene;
        const double t = world_.clock().unscaledTime;
        const bool counted = seen_ && inLevel && wasInLevel_ && t - since_ >= warmup_;
        if (sites_) sites_->stop(counted && !span.busy);

        if (!seen_) {
            // The scene was loaded before the first frame, so this is the end of its first frame.
            seen_ = true;
            since_ = t;
            if (!inLevel) copyText(result_.note, "scene " + run_.scene + " moved on to another in its first frame");
            if (!inLevel || !holdsKind()) {
                world_.requestQuit();
                return;
            }
        }
        if (counted) record(span);
        phases_ = {};  // this frame's shares are in (its end is timed into the next frame's "other")
        if (inLevel) reloading_ = false;
        if (!inLevel && seen_ && !reloading_) restart();
        wasInLevel_ = inLevel;
        if (result_.frames >= target_) world_.requestQuit();
        endMark();
    }

private:
    struct Span {
        long long allocs = 0, betweenAllocs = 0;
        double seconds = 0, loopSeconds = 0;
        bool busy = false;
    };

    bool holdsKind() {
        const TypeInfo* type = run_.type.empty() ? nullptr : TypeInfo::find(run_.type);
        if (!type || !world_.index(*type).empty()) return true;
        copyText(result_.note, "scene " + run_.scene + " holds no " + run_.type + ", so it is no " + run_.label + " level");
        return false;
    }

    void record(const Span& s) {
        Result& r = result_;
        ++r.frames;
        r.frameSeconds += s.seconds;
        r.shares.physics += phases_.physics;
        r.shares.scripts += phases_.scripts;
        r.shares.anim += phases_.anim;
        r.shares.gather += phases_.gather;
        r.loopSeconds += s.loopSeconds;
        if (s.seconds > r.maxFrameSeconds) {
            r.maxFrameSeconds = s.seconds;
            r.maxFrameAt = world_.clock().unscaledTime;
        }
        r.betweenAllocs += s.betweenAllocs;
        if (s.busy) {
            ++r.busyFrames;
            return;
        }
        r.steadyAllocs += s.allocs;
        r.maxSteadyAllocs = std::max(r.maxSteadyAllocs, s.allocs);
        if (s.allocs) ++r.allocFrames;
    }

    // The level was left (won, or lost to the lobby): play it again, and let the player back in.
    void restart() {
        reloading_ = true;
        ++result_.restarts;
        world_.loadScene(run_.scene);
        if (!Autoplay::instance().failed()) playerOn_ = true;
    }

    void startMark() {
        if (sites_) sites_->start();
        startHeap_ = heap::count();
        start_ = Wall::now();
    }
    void endMark() {
        created_ = Object::createdCount();
        destroyed_ = Object::destroyedCount();
        endHeap_ = heap::count();
        end_ = Wall::now();
    }

    World& world_;
    const Run& run_;
    Result& result_;
    const double warmup_;
    const long target_;
    bool seen_ = false, wasInLevel_ = false, reloading_ = false, playerOn_ = true;
    double since_ = 0;
    Wall::time_point start_, end_;
    long long startHeap_ = 0, endHeap_ = 0, betweenAllocs_ = 0;
    uint64_t created_ = 0, destroyed_ = 0;
    World::PhaseTimes phases_;  // the frame under way, filled in by the world as it runs
    std::unique_ptr<allocsites::Recorder> sites_;  // with --name-allocs
};

void countLogErrors(const std::string& file, Result& r) {
    std::ifstream log(file);
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("error: ", 0) != 0) continue;
        if (r.logErrors++ == 0) copyText(r.firstError, line);
    }
}

// In the child: boot, play, measure.
Result benchLevel(const Run& run, const Settings& settings, const std::string& dataDir) {
    Result result;
    log::setEcho(false);
    AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.scene = run.scene;
    options.dataDir = dataDir;
    // A safety net only: the meter ends the run once it has its frames.
    options.frames = std::lround(3 * (settings.seconds + settings.warmup) / App::kHeadlessFrame) + 600;

    LevelMeter* meter = nullptr;
    GameHooks hooks;
    hooks.setup = [&](App& app) {
        auto owned = std::make_unique<LevelMeter>(app.world(), run, settings, result);
        meter = owned.get();
        app.world().own(std::move(owned));
    };
    // The player plays as under --autoplay, but its verdict does not end the run: the level keeps
    // running on its own until the meter has enough frames.
    hooks.autoplay = [&](App& app) {
        if (!meter || !meter->playerWanted()) return AutoplayStep::Continue;
        AutoplayStep step = Autoplay::instance().step(app.world(), app.autoplay().commands());
        if (step != AutoplayStep::Continue) meter->playerFinished(step == AutoplayStep::Failed);
        return AutoplayStep::Continue;
    };
    copyText(result.player, "still playing at the end");
    int code;
    {
        App app(options, hooks);
        code = app.run();
    }
    result.peakRssMib = peakRssMib();
    countLogErrors(dataDir + "/silkstrike.log", result);
    result.ran = result.note[0] == 0 && result.frames > 0;
    if (result.note[0] == 0 && result.frames == 0) {
        std::string why = result.restarts ? "it left its scene " + std::to_string(result.restarts) + " times before the warm-up ended"
                                          : "the run ended with code " + std::to_string(code);
        if (result.logErrors) why += std::string("; ") + result.firstError;
        copyText(result.note, "no frame measured: " + why);
    }
    return result;
}

Result benchInChild(const Run& run, const Settings& settings) {
    return inChild<Result>(run.scene, settings.keepData, [&](const std::string& folder) { return benchLevel(run, settings, folder); });
}

// The two hitch figures, each from a child of its own; a figure that cannot be had is said, not printed.
// `heaviest` is the level loaded unless --load-scene names another; empty when there is none, with `error`.
void benchHitches(const Settings& settings, const std::string& heaviest, const std::string& error) {
    const std::string scene = settings.loadScene.empty() ? heaviest : settings.loadScene;
    std::printf("\nHitches: the lobby (headless, null renderer, loads paced as in a window) while %s loads\n"
                "behind it, held %ld frames once ready and then let in; and a frame of 50 Chinese characters never\n"
                "drawn before. Milliseconds of the main thread's processor time unless the wall clock is named.\n",
                scene.empty() ? "?" : scene.c_str(), 30L);
    // A single frame is at the mercy of whatever else the machine does: the run is repeated and the
    // middle one (by its longest frame) reported.
    constexpr int kLoadRuns = 5;
    std::vector<hitches::LoadResult> runs;
    hitches::LoadResult load;
    if (scene.empty()) copyText(load.note, error);
    for (int i = 0; i < kLoadRuns && !scene.empty(); ++i) {
        load = inChild<hitches::LoadResult>("load " + scene, settings.keepData,
                                            [&](const std::string& folder) { return hitches::measureLoad(scene, folder); });
        if (!load.ran) break;
        runs.push_back(load);
    }
    if (load.ran) {
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.maxFrameMs < b.maxFrameMs; });
        load = runs[runs.size() / 2];
        std::printf("  lobby frames: %ld (ready after %ld); first %.2f ms, longest after it %.2f ms, longest %.2f ms\n"
                    "  (frame %ld; %.2f ms by the wall clock); the switch frame %.2f ms; the middle of %d runs\n"
                    "  (longest frames %.2f to %.2f ms)\n",
                    load.lobbyFrames, load.framesToReady, load.firstFrameMs, load.maxLaterFrameMs, load.maxFrameMs,
                    load.maxFrameIndex, load.maxFrameWallMs, load.switchFrameMs, kLoadRuns, runs.front().maxFrameMs,
                    runs.back().maxFrameMs);
    } else {
        std::printf("  background load: skipped: %s\n", load.note);
    }
    hitches::GlyphResult glyphs = inChild<hitches::GlyphResult>("glyphs", settings.keepData, [](const std::string&) { return hitches::measureNewGlyphs(); });
    if (glyphs.ran)
        std::printf("  new glyphs on the %s renderer: median %.2f ms (%.2f ms by the wall clock), longest %.2f ms of\n"
                    "  %d frames; the same text again %.2f ms; %.1f KiB of atlas uploaded in the middle new-glyph frame\n",
                    glyphs.backend, glyphs.medianMs, glyphs.medianWallMs, glyphs.maxMs, glyphs.trials, glyphs.repeatMs,
                    glyphs.uploadedKib);
    else std::printf("  new glyphs: skipped: %s\n", glyphs.note);
    std::printf("\n");
    if (load.ran) std::printf("load_max_frame_ms: %.2f\n", load.maxFrameMs);
    if (glyphs.ran) std::printf("text_new_glyphs_frame_ms: %.2f\n", glyphs.medianMs);
}

// A scene picked on the command line, under a headline prefix when one is given.
struct Pick {
    std::string scene;
    std::optional<std::string> prefix;
};

bool parseArgs(int argc, char** argv, Settings& s, Pick& pick, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto number = [&](double& into, double most) {
            const char* v = value();
            char* end = nullptr;
            double d = v ? std::strtod(v, &end) : 0;
            if (!v || *end || !(d >= 0 && d <= most)) {
                error = a + " takes seconds from 0 to " + std::to_string(int(most));
                return false;
            }
            into = d;
            return true;
        };
        if (a == "--seconds") {
            if (!number(s.seconds, 600)) return false;
        } else if (a == "--warmup") {
            if (!number(s.warmup, 60)) return false;
        } else if (a == "--scene" || a == "--prefix") {
            const char* v = value();
            if (!v) return error = a + " needs a value", false;
            if (a == "--scene") pick.scene = v;
            else pick.prefix = v;
        } else if (a == "--load-scene") {
            const char* v = value();
            if (!v) return error = a + " needs a value", false;
            s.loadScene = v;
        } else if (a == "--hitches-only") {
            s.hitchesOnly = true;
        } else if (a == "--keep-data") {
            s.keepData = true;
        } else if (a == "--name-allocs") {
            s.nameAllocs = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (pick.prefix && pick.scene.empty()) return error = "--prefix goes with --scene", false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    Pick pick;
    std::string error;
    if (!parseArgs(argc, argv, settings, pick, error)) {
        std::fprintf(stderr, "%s\nusage: bench-level [--seconds N] [--warmup S] [--scene NAME [--prefix P]] [--load-scene NAME]\n"
                     "                   [--hitches-only] [--keep-data] [--name-allocs]\n",
                     error.c_str());
        return 2;
    }
    // The level list and what its scenes lay out, for the picks of every kind and of the load hitch.
    std::string listError;
    std::vector<std::string> skipped;
    const std::vector<levels::Level> list = levels::read(listError, skipped);
    const levels::Level* heaviest = levels::heaviest(list, [](const levels::Level&) { return true; });
    if (!heaviest && listError.empty()) listError = "no level of the list has a scene to read";

    std::vector<Run> runs;
    std::vector<std::string> misses;
    std::string picks;
    if (!pick.scene.empty()) {
        // One scene from the command line: any scene, as the kind its prefix names (checked like a
        // picked level of that kind), else as itself.
        const Kind* row = nullptr;
        for (const Kind& k : kKinds)
            if (pick.prefix == k.prefix) row = &k;
        runs.push_back({pick.prefix.value_or(""), row ? row->label : "scene", pick.scene, row ? row->type : ""});
    } else {
        for (const Kind& k : kKinds) {
            const levels::Level* level = levels::heaviest(list, [&](const levels::Level& l) { return isOfKind(l, k); });
            if (!level) {
                misses.push_back(std::string(k.label) + ": no level of this kind in the list" +
                                 (listError.empty() ? "" : ": " + listError));
                continue;
            }
            runs.push_back({k.prefix, k.label, level->scene, k.type});
            picks += std::string(picks.empty() ? "" : ", ") + k.label + " " + level->scene + " (" +
                     std::to_string(level->laidOut) + ")";
        }
    }
    if (settings.hitchesOnly) runs.clear();
    else {
        std::printf("Levels headless: %.0f s of game time each after %.0f s of warm-up, null renderer, %.0f Hz frames,\n"
                    "the built-in player at the controls. sim x: game seconds per wall-clock second of the whole loop;\n"
                    "frame us: the world's frame alone; allocs/frame: heap allocations in the world's frame, counted\n"
                    "only in frames that make or destroy no object (those are listed as excluded). The shares of a frame\n"
                    "(level_physics_us, _anim_us, _gather_us, _scripts_us) are the world's physics steps, its tweens and\n"
                    "animation, its rendering (the gather, on the null renderer) and its components' calls and sequences.\n\n",
                    settings.seconds, settings.warmup, 1 / App::kHeadlessFrame);
        if (!picks.empty())
            std::printf("Each kind on the level of the list whose scene lays out the most objects, a template counting\n"
                        "once, the later level on a tie:\n  %s\n",
                        picks.c_str());
        for (const std::string& why : skipped) std::printf("Left out of the picks: %s\n", why.c_str());
        for (const std::string& miss : misses) std::printf("%s\n", miss.c_str());
        if (!picks.empty() || !skipped.empty() || !misses.empty()) std::printf("\n");
    }
    if (!runs.empty())
        std::printf("%-13s %-8s %7s %8s %9s %8s %8s %12s %9s  %s\n", "kind", "scene", "frames", "excluded", "sim x",
                "frame us", "max us", "allocs/frame", "peak MiB", "player");
    FileSceneSource scenes;
    std::vector<std::pair<const Run*, Result>> done;
    for (const Run& run : runs) {
        if (!scenes.has(run.scene)) {
            std::printf("%-13s %-8s no such scene\n", run.label.c_str(), run.scene.c_str());
            continue;
        }
        Result r = benchInChild(run, settings);
        if (!r.ran) {
            std::printf("%-13s %-8s skipped: %s\n", run.label.c_str(), run.scene.c_str(), r.note);
            continue;
        }
        std::printf("%-13s %-8s %7ld %8ld %9.1f %8.1f %8.1f %12.2f %9.1f  %s\n", run.label.c_str(), run.scene.c_str(), r.frames,
                    r.busyFrames, r.simSpeed(), r.frameUs(), r.maxFrameSeconds * 1e6, r.allocsPerFrame(), r.peakRssMib,
                    r.player);
        done.emplace_back(&run, r);
    }
    for (const auto& [run, r] : done) {
        std::printf("\n%s: %ld of %ld steady frames allocated (at most %lld in one); %.2f allocations a frame between\n"
                    "  frames (the player, its script, the Android side); the slowest frame at %.2f s; %d restart%s of\n"
                    "  the level",
                    run->scene.c_str(), r.allocFrames, r.frames - r.busyFrames, r.maxSteadyAllocs,
                    r.frames ? double(r.betweenAllocs) / r.frames : 0.0, r.maxFrameAt, r.restarts, r.restarts == 1 ? "" : "s");
        if (r.logErrors) std::printf("; %d error%s in the log, first: %s", r.logErrors, r.logErrors == 1 ? "" : "s", r.firstError);
        std::printf("\n");
    }
    std::printf("\n");
    for (const auto& [run, r] : done) {
        std::printf("%slevel_sim_speed_x: %.1f\n", run->prefix.c_str(), r.simSpeed());
        std::printf("%slevel_frame_us: %.1f\n", run->prefix.c_str(), r.frameUs());
        std::printf("%slevel_allocs_per_frame: %.2f\n", run->prefix.c_str(), r.allocsPerFrame());
        std::printf("%slevel_peak_rss_mib: %.1f\n", run->prefix.c_str(), r.peakRssMib);
        std::printf("%slevel_physics_us: %.1f\n", run->prefix.c_str(), r.shareUs(r.shares.physics));
        std::printf("%slevel_anim_us: %.1f\n", run->prefix.c_str(), r.shareUs(r.shares.anim));
        std::printf("%slevel_gather_us: %.1f\n", run->prefix.c_str(), r.shareUs(r.shares.gather));
        std::printf("%slevel_scripts_us: %.1f\n", run->prefix.c_str(), r.shareUs(r.shares.scripts));
    }
    benchHitches(settings, heaviest ? heaviest->scene : "", listError);
    return 0;
}
