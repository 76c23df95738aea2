// The core's frame costs: frame calls against plain virtual calls, finds by type in small and huge
// scenes, timed sequences, tweens, and heap allocations in a steady-state frame.
#include <benchmark/benchmark.h>

#include "bench/bench_args.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "tests/support/heap_counter.h"

using namespace silk;

// The same work without the engine: the floor a frame call is measured against. Outside the anonymous
// namespace, so the compiler cannot know every override and must make real virtual calls.
struct Plain {
    // BM_RawVirtualCalls10k owns its objects through unique_ptr<Plain>, so deletion goes through
    // the base; that is undefined without a virtual destructor.
    virtual ~Plain() = default;
    virtual void onFrame() = 0;
};
struct PlainTicker : Plain {
    float total = 0;
    void onFrame() override;
};
struct PlainDoubler : Plain {
    float total = 0;
    void onFrame() override;
};
void PlainTicker::onFrame() { total += 1.0f; }
void PlainDoubler::onFrame() { total += 2.0f; }
Plain* makePlain(int kind);
// Zero gives a PlainTicker, anything else a PlainDoubler, and the caller owns the result. The cast
// lets the conditional settle on Plain*, as the two derived pointer types share no common type by
// themselves.
Plain* makePlain(int kind) { return kind ? static_cast<Plain*>(new PlainDoubler) : new PlainTicker; }

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The benchmark names and headlines say 10k, and main prints 10,000 for the second teardown, so
// changing this number makes those texts wrong.
constexpr int kCount = 10000;

// --- What the frames run -------------------------------------------------------------------------

class Ticker : public Component {
public:
    float total = 0;
    // Does the same addition as PlainTicker::onFrame, so the gap between the two benchmarks is the
    // engine's share of a call.
    void onFrame() override { total += 1.0f; }
};
SILK_COMPONENT(Ticker);

class Filler : public Component {};
SILK_COMPONENT(Filler);

class Needle : public Component {};
SILK_COMPONENT(Needle);

class Looper : public Component {
public:
    int rounds = 0;
    void Ping() { ++rounds; }
    // Registers Ping under its name, which is how steadyStateAllocations asks for it through
    // invokeLater.
    static void describe(Describe<Looper>& d) { d.op("Ping", &Looper::Ping); }
    // Never finishes, so a measured frame pays for resuming a sequence and not for ending one.
    Sequence everyFrame() {
        for (;;) {
            ++rounds;
            co_await NextFrame();
        }
    }
    Sequence everyFewFrames() {
        for (;;) {
            ++rounds;
            // At kFrame steps 0.05 s is about three frames, so roughly one frame in three resumes
            // this sequence and the others only find it waiting.
            co_await Seconds(0.05f);
        }
    }
    Sequence once() {
        // Suspends before counting, so the end comes in a later frame, where
        // allocationsWhenASequenceEnds can measure it apart from the start.
        co_await NextFrame();
        ++rounds;
    }
};
SILK_COMPONENT(Looper);

void addTickers(World& world, int n) {
    for (int i = 0; i < n; ++i) world.createObject("T")->addComponent<Ticker>();
}

void addLoopers(World& world, int n) {
    for (int i = 0; i < n; ++i) {
        auto* l = world.createObject("L")->addComponent<Looper>();
        // Odd objects wait by frame and even ones by time: kCount loopers make 5,000 of each.
        l->startSequence(i % 2 ? l->everyFrame() : l->everyFewFrames());
    }
}

// A mix like a busy screen's: moves, one-axis moves, turns, scales and value tweens.
void addTweens(World& world, int n, float* sink) {
    const Ease eases[] = {Ease::OutQuad, Ease::Linear, Ease::InOutSine, Ease::OutBack, Ease::OutBounce};
    for (int i = 0; i < n; ++i) {
        Transform& t = world.createObject("W")->transform();
        const float forever = 1e6f;  // never ends while measured
        Tween tween;
        switch (i % 5) {
            case 0: tween = tweens::move(t, {1, 2, 3}, forever); break;
            case 1: tween = tweens::moveY(t, 5, forever); break;
            case 2: tween = tweens::rotate(t, {0, 240, 0}, forever); break;
            case 3: tween = tweens::scale(t, {2, 2, 2}, forever); break;
            // Writes through the caller's pointer, so the float behind sink must stay alive for as
            // long as frames run.
            default: tween = tweens::value(0, 1, forever, [sink](float v) { *sink += v; }); break;
        }
        // The ease moves on once per round of five kinds, so 25 objects cover every pairing: i = 7
        // is a rotate (7 % 5 = 2) with Linear (7 / 5 = 1).
        tween.ease(eases[(i / 5) % 5]);
    }
}

// --- Benchmarks ----------------------------------------------------------------------------------

void BM_FrameCalls10k(benchmark::State& state) {
    World world;
    addTickers(world, kCount);
    // One untimed frame first, so work that only the first frame does stays out of the
    // measurement.
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_FrameCalls10k)->Unit(benchmark::kMicrosecond);

void BM_RawVirtualCalls10k(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> owned;
    std::vector<Plain*> list;
    // One allocation each, like components.
    for (int i = 0; i < kCount; ++i) {
        // Kind 0 throughout, so the list holds nothing but PlainTickers, the counterpart of
        // Ticker.
        owned.emplace_back(makePlain(0));
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (Plain* p : list) p->onFrame();
        // Makes the compiler treat memory as read and changed here, so the additions of one pass
        // cannot be dropped or merged with the next.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RawVirtualCalls10k)->Unit(benchmark::kMicrosecond);

void BM_FindByType(benchmark::State& state) {
    World world;
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* g = world.createObject("F");
        g->addComponent<Filler>();
        // The only Needle sits on the middle object, number 50 of 100, so a search in creation
        // order would pass half the scene from either end.
        if (i == n / 2) g->addComponent<Needle>();
    }
    for (auto _ : state) benchmark::DoNotOptimize(world.findObjectOfType<Needle>());
}
// The library appends each argument to the name, giving BM_FindByType/100 and
// BM_FindByType/100000, the exact keys main looks up.
BENCHMARK(BM_FindByType)->Arg(100)->Arg(100000)->Unit(benchmark::kNanosecond);

void BM_Sequences10k(benchmark::State& state) {
    World world;
    addLoopers(world, kCount);
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_Sequences10k)->Unit(benchmark::kMicrosecond);

void BM_Tweens10k(benchmark::State& state) {
    World world;
    float sink = 0;
    addTweens(world, kCount, &sink);
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_Tweens10k)->Unit(benchmark::kMicrosecond);

// --- Allocations ---------------------------------------------------------------------------------

// Heap allocations per frame, averaged over `frames` frames after a warm-up.
double allocationsPerFrame(World& world, int frames) {
    // Ten frames are about 0.17 s, long enough for the 0.05 s waits to come round and for buffers
    // to grow before counting starts.
    for (int i = 0; i < 10; ++i) world.frame(kFrame);
    unsigned long long before = heap::count();
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
    // The counter is never reset, so the difference is what counts; the cast comes before the
    // division to keep fractions, as 60 allocations over 120 frames give 0.5.
    return static_cast<double>(heap::count() - before) / frames;
}

double steadyStateAllocations() {
    World world;
    addTickers(world, kCount);
    addLoopers(world, kCount);
    float sink = 0;
    addTweens(world, kCount, &sink);
    for (int i = 0; i < 100; ++i) world.createObject("D")->addComponent<Looper>()->invokeLater("Ping", 0.05f, 0.05f);
    // 120 frames are two seconds, about 40 rounds of the 0.05 s waits, which evens out frames
    // where many fall due together.
    return allocationsPerFrame(world, 120);
}

// Not steady state, but worth knowing: what one sequence ending costs the frame it ends in.
unsigned long long allocationsWhenASequenceEnds() {
    World world;
    // These loopers run in the counted frame too, so the result is that whole frame's allocations
    // and not the ending's alone.
    addLoopers(world, 100);
    auto* l = world.createObject("Once")->addComponent<Looper>();
    world.frame(kFrame);
    l->startSequence(l->once());  // waits for the next frame, then ends
    // Read after startSequence, so what starting the sequence allocates is left out.
    unsigned long long before = heap::count();
    world.frame(kFrame);
    return heap::count() - before;
}

// Unloading a scene ends every sequence of its components; worth watching as scenes grow.
double teardownMilliseconds(int n) {
    // Held by pointer so that reset() destroys the world between the two clock readings; a local
    // one would die only after the result was computed.
    auto world = std::make_unique<World>();
    addLoopers(*world, n);
    world->frame(kFrame);
    auto start = std::chrono::steady_clock::now();
    world.reset();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Remembers each run's time per iteration in nanoseconds while printing as usual.
class Collect : public benchmark::ConsoleReporter {
public:
    Collect() : ConsoleReporter(OO_Tabular) {}  // plain text, whatever the terminal
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Failed runs and aggregates such as means are skipped, and a repeated name keeps its last
        // run. Times arrive in the benchmark's own unit, and the multiplier is how many of those
        // make a second: 12 µs becomes 12 * 1e9 / 1e6 = 12,000 ns.
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                ns[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
};

}  // namespace

int main(int argc, char** argv) {
    log::setEcho(false);
    if (!initBenchmarks(argc, argv)) return 1;
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    benchmark::Shutdown();

    // The allocation and teardown figures come from plain calls after the library has shut down,
    // so a benchmark filter on the command line does not leave them out.
    double allocs = steadyStateAllocations();
    unsigned long long ending = allocationsWhenASequenceEnds();
    std::printf("\n(a frame in which a timed sequence ends makes %llu heap allocations)\n", ending);
    std::printf("(tearing down a world of 1,000 / 10,000 objects with a sequence each takes %.1f / %.1f ms)\n",
                teardownMilliseconds(1000), teardownMilliseconds(kCount));

    // Looks a run up by its full name and scales its nanoseconds, 1e-3 for microseconds. A run
    // that was filtered out or failed has no entry and prints n/a, so its headline line is still
    // there.
    auto figure = [&](const char* headline, const char* run, double scale) {
        auto it = collect.ns.find(run);
        if (it == collect.ns.end()) std::printf("%s: n/a\n", headline);
        else std::printf("%s: %.3f\n", headline, it->second * scale);
    };
    figure("frame_calls_10k_us", "BM_FrameCalls10k", 1e-3);
    figure("raw_virtual_calls_10k_us", "BM_RawVirtualCalls10k", 1e-3);
    figure("find_by_type_100_ns", "BM_FindByType/100", 1);
    figure("find_by_type_100k_ns", "BM_FindByType/100000", 1);
    figure("sequences_10k_us", "BM_Sequences10k", 1e-3);
    figure("tweens_10k_us", "BM_Tweens10k", 1e-3);
    std::printf("allocs_per_frame: %g\n", allocs);
    return 0;
}
