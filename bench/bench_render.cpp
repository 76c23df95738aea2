// Renderer cost: a 300-object scene (boxes and spheres, a few materials, the sun, fog, shadows, a little
// UI) drawn off-screen with GL, and the same scene through the null backend, which is what a headless
// run pays per frame. The same scene is also built from components in a world, so a frame of
// World::frame with the render system gathering it (null and GL) shows what the components add.
// Then the real levels: the heaviest of each kind drawn with GL at 540 × 960 (render_levels.h).
//
//   bench-render [--levels-only | --no-levels] [--level-frames N] [benchmark options]

#include <benchmark/benchmark.h>

#include "bench/bench_args.h"
#include "bench/in_child.h"
#include "bench/level_list.h"
#include "bench/render_levels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/components/camera_component.h"
#include "engine/render/components/light.h"
#include "engine/render/components/mesh_renderer.h"
#include "engine/render/components/scene_lighting.h"
#include "engine/render/render_system.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/null_renderer.h"

namespace silk {
namespace {

// The same level label and progress bar over both versions of the scene.
void drawHud(Frame& f) {
    // The rectangles are laid out for a target 540 wide: the label spans all of it, and the bar
    // runs from 40 to 500, leaving equal margins.
    TextStyle style;
    style.size = 36;
    style.align = HAlign::Center;
    f.uiText("关卡 12  <color=yellow>1250</color>", {0, 880, 540, 60}, style);
    UiQuad bar;
    bar.rect = {40, 850, 460, 16};
    bar.color = Color(0.2f, 0.9f, 0.3f);
    bar.fill = FillMethod::Horizontal;
    // A fill of 0.6 covers 276 of the bar's 460 units.
    bar.fillAmount = 0.6f;
    f.uiQuad(bar);
}

// Builds the meshes, materials and placements once, then resubmits them every frame. The handles
// come from the renderer given to the constructor, so submit must get that same renderer.
struct Scene {
    MeshHandle box, ball, ground;
    MaterialHandle materials[4];
    MaterialHandle groundMaterial;
    std::vector<Matrix4> worlds;
    std::vector<int> kinds;

    explicit Scene(Renderer& r) {
        box = r.createMesh(shapes::box());
        ball = r.createMesh(shapes::sphere(0.5f, 16, 12));
        ground = r.createMesh(shapes::plane(400, 400));
        const Color palette[4] = {{0.85f, 0.3f, 0.25f}, {0.3f, 0.5f, 0.85f}, {0.9f, 0.8f, 0.3f}, {0.6f, 0.62f, 0.66f}};
        for (int i = 0; i < 4; ++i) materials[i] = r.createMaterial(palette[i]);
        groundMaterial = r.createMaterial(Color(0.45f, 0.47f, 0.5f));
        // A block of buildings along a street, with props scattered near the camera.
        for (int i = 0; i < 300; ++i) {
            // Odd indices go to the right of the street (+1), even ones to the left (-1).
            float side = i % 2 ? 1.0f : -1.0f;
            if (i < 200) {
                // Integer arithmetic gives varied heights from 6 to 28 that are the same on every
                // run, so results stay comparable. For i = 9, 333 % 23 = 11 and h = 17.
                float h = 6.0f + (i * 37 % 23);
                // Each side has three columns at 9, 16 and 23 from the centre, and every six
                // buildings start a new row 6 further along. For i = 9: x = 16, y = 8.5, z = 6.
                // Half the height as y stands the building on the ground.
                worlds.push_back(Matrix4::trs({side * (9 + (i / 2 % 3) * 7), h / 2, 6.0f * (i / 6)}, {}, {5, h, 5}));
            } else {
                // Props cover x from -5 to 4 and z from 4 to 22. The positions repeat after 70
                // props, so number 270 shares its place with number 200.
                worlds.push_back(Matrix4::translation({(i % 10) - 5.0f, 0.5f, 4.0f + (i % 7) * 3}));
            }
            // Holds the plain index; submit derives both the shape and the material from it.
            kinds.push_back(i);
        }
    }

    // Only the camera changes with t, sliding forward along z. Everything else is submitted again
    // unchanged, so the frames differ just in what the camera sees.
    void submit(Renderer& r, float t) const {
        Frame& f = r.beginFrame();
        f.camera.position = {0, 8, -12 + t};
        f.camera.rotation = Quaternion::euler(12, 0, 0);
        f.fog.start = 40;
        f.fog.end = 220;
        f.draw(Matrix4::identity(), ground, groundMaterial, false);
        // Spheres are the multiples of 3 from 201 to 297, 33 in all; the other 267 objects are
        // boxes. The four materials take turns, 75 objects each.
        for (size_t i = 0; i < worlds.size(); ++i)
            f.draw(worlds[i], kinds[i] % 3 == 0 && i >= 200 ? ball : box, materials[kinds[i] % 4]);
        drawHud(f);
        r.endFrame();
    }
};

// Opened by main before the benchmarks run. If either stays null, the GL benchmarks report an
// error and the null ones still run.
std::unique_ptr<Window> g_window;
std::unique_ptr<GlRenderer> g_gl;

// The argument switches shadows: 1 draws with them, 0 without. The scene is built before the timed
// loop, so uploading meshes isn't counted.
void BM_GlFrame300(benchmark::State& state) {
    if (!g_gl) {
        state.SkipWithError("no GL context");
        return;
    }
    g_gl->settings().shadows = state.range(0) != 0;
    Scene scene(*g_gl);
    float t = 0;
    for (auto _ : state) {
        scene.submit(*g_gl, t);
        // Waits until the GL work is done; without it the loop would time little more than issuing
        // the commands.
        gl::Finish();
        // The camera creeps forward 0.01 a frame and jumps back once past 10, about every thousand
        // frames. A run of 300 frames stops near 3 and never wraps.
        t = t > 10 ? 0 : t + 0.01f;
    }
    state.counters["draw_calls"] = g_gl->stats().drawCalls;
    // The library divides the count by elapsed time, here wall time because of UseRealTime: 300
    // frames in 2 s show as 150.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// N frames each; llvmpipe draws on its own threads, so wall time is the figure.
BENCHMARK(BM_GlFrame300)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_NullFrame300(benchmark::State& state) {
    NullRenderer r;
    // No window supplies a size here, so it is set by hand, to the same 540 x 960 that
    // ComponentScene uses.
    r.setTargetSize(540, 960);
    Scene scene(r);
    float t = 0;
    for (auto _ : state) {
        scene.submit(r, t);
        t = t > 10 ? 0 : t + 0.01f;
    }
    state.counters["draw_calls"] = r.stats().drawCalls;
    state.counters["culled"] = r.stats().culled;
}
BENCHMARK(BM_NullFrame300)->Unit(benchmark::kMicrosecond);

// The scene above as objects with components: the same placements, colours shared through material
// assets, the ground a plane, the UI an overlay.
struct ComponentScene {
    World world;
    // Owned by the world; kept so that frame can move it without a lookup.
    GameObject* camera = nullptr;

    explicit ComponentScene(std::unique_ptr<Renderer> renderer) {
        // The renderer is moved into the system, so from here on it is reached through
        // rs.renderer().
        RenderSystem& rs = RenderSystem::install(world, std::move(renderer));
        rs.renderer().setTargetSize(540, 960);
        camera = world.createObject("Camera");
        camera->transform().setRotation(Quaternion::euler(12, 0, 0));
        camera->addComponent<CameraComponent>();
        world.createObject("Sun")->addComponent<Light>();
        auto* env = world.createObject("Environment")->addComponent<SceneLighting>();
        // Fog, camera tilt, ground and palette repeat the values in Scene. A change to one scene
        // must be made in the other too, or the two timings no longer compare like with like.
        env->fogStart = 40;
        env->fogEnd = 220;
        auto* ground = world.createObject("Ground")->addComponent<MeshRenderer>();
        ground->setShape(MeshShape::Plane, {400, 0, 400});
        ground->material = MaterialAsset::make(Material(Color(0.45f, 0.47f, 0.5f)));
        ground->castShadows = false;
        const Color palette[4] = {{0.85f, 0.3f, 0.25f}, {0.3f, 0.5f, 0.85f}, {0.9f, 0.8f, 0.3f}, {0.6f, 0.62f, 0.66f}};
        Asset<MaterialAsset> materials[4];
        // Made once and shared, as the handles in Scene are. An asset per prop would give the
        // renderer 300 separate materials instead of four.
        for (int i = 0; i < 4; ++i) materials[i] = MaterialAsset::make(Material(palette[i]));
        // Must stay in step with the placement loop in Scene's constructor.
        for (int i = 0; i < 300; ++i) {
            GameObject* g = world.createObject("Prop");
            auto* m = g->addComponent<MeshRenderer>();
            float side = i % 2 ? 1.0f : -1.0f;
            if (i < 200) {
                float h = 6.0f + (i * 37 % 23);
                g->transform().setPosition({side * (9 + (i / 2 % 3) * 7), h / 2, 6.0f * (i / 6)});
                g->transform().setLocalScale({5, h, 5});
            } else {
                g->transform().setPosition({(i % 10) - 5.0f, 0.5f, 4.0f + (i % 7) * 3});
                // Being in the prop branch stands in for the i >= 200 test in Scene::submit; other
                // objects keep the component's default shape.
                if (i % 3 == 0) m->shape = MeshShape::Sphere;
            }
            m->material = materials[i % 4];
        }
        // Registered once as a callback, where Scene::submit calls the same function by hand each
        // frame.
        rs.addOverlay(0, drawHud);
    }
    // The camera moves before the world runs, so the new position counts in this same frame. The
    // step is a fixed 1/60 s, whatever the frame really took, which keeps runs repeatable.
    void frame(float t) {
        camera->transform().setPosition({0, 8, -12 + t});
        world.frame(1.0f / 60.0f);
    }
    const RenderStats& stats() { return RenderSystem::of(world).renderer().stats(); }
};

// Same content as BM_NullFrame300, so the gap between the two is the cost of the world and its
// components.
void BM_ComponentsNullFrame300(benchmark::State& state) {
    ComponentScene scene(nullptr);
    float t = 0;
    for (auto _ : state) {
        scene.frame(t);
        t = t > 10 ? 0 : t + 0.01f;
    }
    state.counters["draw_calls"] = scene.stats().drawCalls;
    state.counters["culled"] = scene.stats().culled;
}
BENCHMARK(BM_ComponentsNullFrame300)->Unit(benchmark::kMicrosecond);

void BM_ComponentsGlFrame300(benchmark::State& state) {
    // g_gl only tells whether a context exists. The world takes ownership of its renderer, and
    // g_gl has to stay with main, so a second one is created in the same context. Its shadow
    // setting is left at the default.
    std::unique_ptr<GlRenderer> gl = g_gl ? GlRenderer::create() : nullptr;
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    ComponentScene scene(std::move(gl));
    float t = 0;
    for (auto _ : state) {
        scene.frame(t);
        // The local variable gl doesn't get in the way: a name before :: is looked up only among
        // namespaces, types and templates, so this is still the namespace.
        gl::Finish();
        t = t > 10 ? 0 : t + 0.01f;
    }
    state.counters["draw_calls"] = scene.stats().drawCalls;
}
BENCHMARK(BM_ComponentsGlFrame300)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_TextLayout(benchmark::State& state) {
    NullRenderer r;
    TextStyle style;
    style.size = 32;
    TextLayout layout;
    std::string text = "恭喜你获得了<color=#FFD700>500</color>金币<sprite=0>，继续挑战下一关吧！Keep going.";
    for (auto _ : state) {
        r.layoutText(text, style, {0, 0, 400, 300}, layout);
        // Keeps the compiler from discarding a layout nobody reads.
        benchmark::DoNotOptimize(layout.quads.data());
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

// Prints the usual table and also keeps each run's time in microseconds, which main looks up
// afterwards for its summary lines.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}  // plain text, whatever the terminal
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A skipped benchmark leaves no entry, which main then prints as -1.
            if (run.error_occurred) continue;
            // The time is per iteration in the run's own unit, and the multiplier is units per
            // second: 12 ms becomes 12 / 1000 = 0.012 s, stored as 12000.
            double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            micros[run.benchmark_name()] = seconds * 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// One row a kind, measured before this process opens a context of its own (a forked child cannot
// use its parent's).
struct LevelRow {
    // Points into levels::kKinds, not at a copy.
    const levels::Kind* kind;
    std::string scene;
    render_levels::Result result;
};

// Gives one row for each kind that has a level. Remarks about the choice, missing kinds and levels
// left out gather in picks, which reportLevels prints in its heading.
std::vector<LevelRow> measureLevels(const render_levels::Settings& settings, std::string& picks) {
    std::string error;
    std::vector<std::string> skipped;
    const std::vector<levels::Level> list = levels::read(error, skipped);
    std::vector<LevelRow> rows;
    // Must be bound by reference, since the row keeps the address of k past the end of the loop.
    for (const levels::Kind& k : levels::kKinds) {
        const levels::Level* level = levels::heaviest(list, [&](const levels::Level& l) { return isOfKind(l, k); });
        if (!level) {
            picks += std::string("\n  ") + k.label + ": no level of this kind in the list" + (error.empty() ? "" : ": " + error);
            continue;
        }
        picks += std::string("\n  ") + k.label + ": " + level->scene;
        LevelRow row{&k, level->scene, {}};
        row.result = inChild<render_levels::Result>(level->scene, false, [&](const std::string& folder) {
            return render_levels::measure(level->scene, k.type, settings, folder);
        });
        rows.push_back(std::move(row));
    }
    for (const std::string& why : skipped) picks += "\n  left out: " + why;
    return rows;
}

void reportLevels(const std::vector<LevelRow>& rows, const render_levels::Settings& settings, const std::string& picks) {
    std::printf("\nLevels drawn with GL at %d x %d off-screen, the built-in player at the controls, %ld frames each\n"
                "after %.0f s of game time; a frame is its render phase up to the end of its GL work (glFinish).\n"
                "allocs/frame: heap allocations of the render path in frames that make or destroy no object; driver\n"
                "allocs: the GL driver's own in the same frames (llvmpipe compiling a shader variant for new state).\n"
                "cpu ms: the middle frame by the processor time of all the process's threads (the driver's too), which\n"
                "a machine busy with other work disturbs less than the wall clock.%s\n\n",
                settings.width, settings.height, settings.frames, settings.warmup, picks.c_str());
    std::printf("%-13s %-12s %7s %10s %10s %8s %6s %9s %12s %13s\n", "kind", "scene", "frames", "median ms", "p90 ms",
                "cpu ms", "calls", "triangles", "allocs/frame", "driver allocs");
    // Stays null until a level has actually run.
    const LevelRow* slowest = nullptr;
    long long allocs = 0;
    long steady = 0;
    for (const LevelRow& row : rows) {
        const render_levels::Result& r = row.result;
        if (!r.ran) {
            std::printf("%-13s %-12s skipped: %s\n", row.kind->label, row.scene.c_str(), r.note);
            continue;
        }
        // Zero steady frames give 0 instead of a division by zero; 120 allocations over 240 steady
        // frames print as 0.50.
        const double per = r.steadyFrames ? 1.0 / r.steadyFrames : 0.0;
        std::printf("%-13s %-12s %7ld %10.2f %10.2f %8.2f %6d %9d %12.2f %13.2f\n", row.kind->label, row.scene.c_str(),
                    r.frames, r.medianMs, r.slowMs, r.medianCpuMs, r.drawCalls, r.triangles, r.allocs * per, r.driverAllocs * per);
        allocs += r.allocs;
        steady += r.steadyFrames;
        // On a tie the earlier kind stays.
        if (!slowest || r.medianMs > slowest->result.medianMs) slowest = &row;
    }
    if (!slowest) return;
    std::printf("\nslowest kind: %s (%s)\n", slowest->kind->label, slowest->scene.c_str());
    // These figures belong to the slowest kind alone, while the allocation figure at the end is
    // taken over the steady frames of all kinds that ran.
    std::printf("render_level_frame_ms: %.2f\n", slowest->result.medianMs);
    std::printf("render_level_frame_cpu_ms: %.2f\n", slowest->result.medianCpuMs);
    std::printf("render_level_draw_calls: %d\n", slowest->result.drawCalls);
    std::printf("render_level_triangles: %d\n", slowest->result.triangles);
    std::printf("render_level_allocs_per_frame: %.2f\n", steady ? double(allocs) / steady : 0.0);
}

}  // namespace
}  // namespace silk

int main(int argc, char** argv) {
    using namespace silk;
    log::setEcho(false);
    // Our own options first; the rest is the benchmark library's.
    bool levelsOnly = false, noLevels = false;
    render_levels::Settings levelSettings;
    std::vector<char*> rest;
    // The program name is kept in rest because the library expects it first. The frame count is
    // clamped to 1..2000, so text that isn't a number, read as 0, becomes 1. A trailing
    // --level-frames with no value is passed on to the library.
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--levels-only") == 0) levelsOnly = true;
        else if (i > 0 && std::strcmp(argv[i], "--no-levels") == 0) noLevels = true;
        else if (i > 0 && std::strcmp(argv[i], "--level-frames") == 0 && i + 1 < argc)
            levelSettings.frames = std::clamp(std::atol(argv[++i]), 1L, 2000L);
        else rest.push_back(argv[i]);
    }
    std::string picks;
    std::vector<LevelRow> levelRows;
    // Has to come before Window::open below, because the children are forked from this process.
    if (!noLevels) levelRows = measureLevels(levelSettings, picks);
    if (levelsOnly) {
        reportLevels(levelRows, levelSettings, picks);
        return 0;
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    WindowConfig config;
    config.offscreen = true;
    g_window = Window::open(config);
    if (g_window) {
        g_gl = GlRenderer::create();
        if (g_gl) g_gl->setTargetSize(g_window->width(), g_window->height());
    }
    if (!initBenchmarks(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Run names carry their options ("BM_GlFrame300/1/iterations:300/real_time"): match the front.
    auto figure = [&](const std::string& name) {
        // Accepts the exact name or the name followed by a slash, so "BM_GlFrame300/1" can't match
        // a run with argument 10. A benchmark that was filtered out or failed gives -1.
        for (const auto& [run, us] : reporter.micros)
            if (run == name || run.rfind(name + "/", 0) == 0) return us;
        return -1.0;
    };
    // Microseconds per frame turn into frames per second as 1e6 / us: 20000 gives 50. The test
    // keeps a missing result at -1.
    double glUs = figure("BM_GlFrame300/1");
    std::printf("gl_fps_300_objects_no_shadows: %.1f\n",
                figure("BM_GlFrame300/0") > 0 ? 1e6 / figure("BM_GlFrame300/0") : -1.0);
    std::printf("text_layout_us: %.2f\n", figure("BM_TextLayout"));
    std::printf("gl_fps_300_objects: %.1f\n", glUs > 0 ? 1e6 / glUs : -1.0);
    std::printf("null_frame_us_300_objects: %.1f\n", figure("BM_NullFrame300"));
    double compGlUs = figure("BM_ComponentsGlFrame300");
    std::printf("components_gl_fps_300_objects: %.1f\n", compGlUs > 0 ? 1e6 / compGlUs : -1.0);
    std::printf("components_null_frame_us_300_objects: %.1f\n", figure("BM_ComponentsNullFrame300"));
    if (!noLevels) reportLevels(levelRows, levelSettings, picks);
    // The renderer goes first, while the window and its context still exist.
    g_gl.reset();
    g_window.reset();
    return 0;
}
