// Save and read costs of the on-disk store, and the worst save while checkpoints run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace {

using platform::store::SqliteStore;

class ScratchDir {
public:
    explicit ScratchDir(std::filesystem::path base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "bench-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// Saves as the game makes them: a burst, then a pause (untimed) in which the checkpointer folds
// the log back, so the log is reused rather than grown.
void BM_DurableWrite(benchmark::State& state) {
    ScratchDir dir;
    auto store = SqliteStore::open(dir.path);
    int value = 0;
    for (auto _ : state) {
        if (!store->setInt("odometer", ++value)) state.SkipWithError("save failed");
        if (value % 100 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(70));
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DurableWrite)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The worst case: saves with no pause, so no checkpoint can finish and every commit grows the log.
void BM_DurableWriteBackToBack(benchmark::State& state) {
    ScratchDir dir;
    auto store = SqliteStore::open(dir.path);
    int value = 0;
    for (auto _ : state) {
        if (!store->setInt("odometer", ++value)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_DurableWriteBackToBack)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_Read(benchmark::State& state) {
    ScratchDir dir;
    auto store = SqliteStore::open(dir.path);
    // A plausible amount of progress: a few hundred keys.
    for (int i = 0; i < 300; ++i) store->setInt("level" + std::to_string(i) + "Stars", i % 4);
    store->setInt("coins", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("coins"));
}
BENCHMARK(BM_Read)->Repetitions(7)->ReportAggregatesOnly(true);

// 20,000 saves, in runs of 100 with a 3 ms pause, with the checkpointer set to run as often as
// it can (checkpointer:1) or never (checkpointer:0, the control). On disk the slowest saves
// show what the disk does; on a memory file system (tmpfs:1), where a sync costs nothing, they
// show whether the checkpointer itself ever holds the writer up.
void BM_WriteLatencyWhileCheckpointing(benchmark::State& state) {
    constexpr int writes = 20000;
    const bool checkpointing = state.range(0) != 0;
    const std::filesystem::path base =
        state.range(1) ? "/dev/shm" : std::filesystem::temp_directory_path();
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no /dev/shm here");
        return;
    }
    std::vector<double> micros;
    micros.reserve(writes);
    std::uint64_t passes = 0;
    for (auto _ : state) {
        ScratchDir dir(base);
        SqliteStore::Options options;
        if (checkpointing) {
            options.checkpointAfterQuiet = std::chrono::milliseconds(1);
            options.checkpointFrames = 64;
            options.checkpointInterval = std::chrono::milliseconds(20);
        } else {
            options.checkpointAfterQuiet = std::chrono::hours(1);
            options.checkpointFrames = std::numeric_limits<int>::max();
            options.checkpointInterval = std::chrono::hours(1);
        }
        auto store = SqliteStore::open(dir.path, options);
        micros.clear();
        for (int i = 0; i < writes; ++i) {
            auto start = std::chrono::steady_clock::now();
            if (!store->setInt("odometer", i)) state.SkipWithError("save failed");
            auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            if (i % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        passes = store->checkpointPasses();
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["over_2ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 2000.0));
    state.counters["checkpoints"] = static_cast<double>(passes);
}
BENCHMARK(BM_WriteLatencyWhileCheckpointing)
    ->ArgNames({"checkpointer", "tmpfs"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
