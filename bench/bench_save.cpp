// Save file speed: a save and load through the data folder (atomic write with its syncs included),
// the binary form alone, and how fast 1 MiB hostile files are refused. The largest single allocation
// while refusing is reported too: it must stay far below what the files claim.

#include <benchmark/benchmark.h>

#include "bench/bench_args.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/core/save/nrbf.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_system.h"

// ---- the largest allocation made while tracking is on ----

namespace {
std::atomic<bool> tracking{false};
std::atomic<std::size_t> largestAllocation{0};
}  // namespace

void* operator new(std::size_t size) {
    if (tracking.load(std::memory_order_relaxed)) {
        std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
        while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC sees free() after inlining our own new and takes it for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

SaveData currentRecord() { return SaveData::FromGlobals(); }

void playedState() {
    SaveData::ResetGlobals();
    SaveData::globalMoneyCount = 48250;
    SaveData::globalLastSceneName = "WebFighting_12";
    SaveData::globalLevelNumber = 87;
    SaveData::globalGameFinishedCounter = 2;
    for (int i = 0; i < 13; ++i) SaveData::globalSkinsProgress[i] = i % 3 == 0 ? 10.0f : 0.1f * static_cast<float>(i % 10);
    for (int i = 0; i < 13; ++i) SaveData::globalSkinsRvProgress[i] = i % 4;
    SaveData::globalElementsForRvOpened = {true, false, true, false, false, false};
    SaveData::globalEnemiesDopSpeed = 0.35f;
    SaveData::globalKeysForChestsCount = 2;
}

constexpr std::size_t kHostileSize = 1 << 20;

// Hostile files of exactly 1 MiB, each built on the real layout so the reader gets deep into it.
std::map<std::string, std::string> hostileFiles() {
    const std::string valid = nrbf::writeSaveData(currentRecord());
    const std::size_t firstArray = valid.find(std::string("\x0F\x04\x00\x00\x00", 5));
    std::map<std::string, std::string> files;

    std::string hugeArray = valid.substr(0, firstArray + 5);
    hugeArray += std::string("\xFF\xFF\xFF\x7F\x0B", 5);  // 2^31-1 floats
    hugeArray.resize(kHostileSize, '\x41');
    files["huge_array"] = hugeArray;

    // An array that does fit: the reader must read it all before finding the damage at the end.
    std::string fittingArray = valid.substr(0, firstArray + 5);
    const auto count = static_cast<std::int32_t>((kHostileSize - fittingArray.size() - 6) / 4);
    fittingArray.append(reinterpret_cast<const char*>(&count), 4);
    fittingArray += '\x0B';
    fittingArray.resize(kHostileSize, '\x00');
    files["fitting_array"] = fittingArray;

    std::string hugeString = valid.substr(0, valid.find(std::string("\x06\x03\x00\x00\x00", 5)) + 5);
    hugeString += std::string("\xFF\xFF\xFF\xFF\x07", 5);
    hugeString.resize(kHostileSize, 'x');
    files["huge_string"] = hugeString;

    std::string trailing = valid;
    trailing.resize(kHostileSize, '\x0B');
    files["trailing"] = trailing;

    std::mt19937 random(11);
    std::string noise(kHostileSize, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    noise[0] = 0;
    files["noise"] = noise;
    return files;
}

struct Folder {
    std::string path;
    Folder() {
        char pattern[] = "/tmp/silk-bench-save-XXXXXX";
        path = mkdtemp(pattern);
        silk::setDataFolder(path);
    }
    ~Folder() {
        silk::setDataFolder("");
        fs::remove_all(path);
    }
};

void BM_SaveLoadRoundTrip(benchmark::State& state) {
    Folder folder;
    playedState();
    SaveSystem::Save();
    for (auto _ : state) {
        SaveSystem::Save();
        SaveSystem::Reload();  // Load() reads once per run
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(SaveSystem::SavePath()));
}
BENCHMARK(BM_SaveLoadRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_WriteAndReadInMemory(benchmark::State& state) {
    playedState();
    const SaveData record = currentRecord();
    for (auto _ : state) {
        std::string bytes = nrbf::writeSaveData(record);
        nrbf::ReadResult read = nrbf::readSaveData(bytes);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_WriteAndReadInMemory)->Unit(benchmark::kMicrosecond);

// Reading the file from the data folder and refusing it, as a load does.
void BM_HostileReject(benchmark::State& state, const std::string& name) {
    Folder folder;
    playedState();
    const std::string bytes = hostileFiles().at(name);
    const std::string path = folder.path + "/hostile.kek";
    std::ofstream(path, std::ios::binary) << bytes;
    largestAllocation = 0;
    for (auto _ : state) {
        silk::FileRead file = silk::readFile(path, nrbf::kMaxSaveBytes);
        tracking = true;  // the file buffer is the cap's business; this measures the reader alone
        nrbf::ReadResult read = nrbf::readSaveData(file.bytes);
        tracking = false;
        if (read.ok()) state.SkipWithError("a hostile file was accepted");
        benchmark::DoNotOptimize(read);
    }
    state.counters["largest_alloc_bytes"] = static_cast<double>(largestAllocation.load());
}

// Keeps each benchmark's mean time per iteration, in microseconds, for the headline lines.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            micros[run.benchmark_name()] = seconds * 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    silk::log::setEcho(false);  // refusals are logged as errors, by design
    std::vector<std::string> hostile;
    for (const auto& [name, bytes] : hostileFiles()) {
        hostile.push_back("BM_HostileReject/" + name);
        benchmark::RegisterBenchmark(hostile.back().c_str(), BM_HostileReject, name)->Unit(benchmark::kMicrosecond);
    }
    if (!initBenchmarks(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    playedState();
    auto figure = [&](const std::string& name) {
        auto it = reporter.micros.find(name);
        return it == reporter.micros.end() ? -1.0 : it->second;
    };
    double worstHostile = -1;
    for (const std::string& name : hostile) worstHostile = std::max(worstHostile, figure(name));
    std::printf("save_roundtrip_us: %.1f\n", figure("BM_SaveLoadRoundTrip"));
    std::printf("save_bytes: %zu\n", nrbf::writeSaveData(currentRecord()).size());
    std::printf("hostile_1mib_reject_us: %.1f\n", worstHostile);
    return 0;
}
