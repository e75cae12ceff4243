// The frame that credits coins, with the store write that follows it on the real store on disk
// (goal: at most 1 ms), and frames without a change (goal: no store write at all).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/ProgressSave.h"
#include "data/SaveKeyString.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {

struct Setup {
    Setup() {
        Debug::SetQuiet(true);
        dir = std::filesystem::temp_directory_path() / "orrivale-bench-progress";
        std::filesystem::remove_all(dir);
        PlayerPrefs::Open(dir.string());
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        DataLoader::Load();
        DataManager::ingame();
        ProgressSave::Arm();
    }
    ~Setup() {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

Setup& S() {
    static Setup s;
    return s;
}

// A clear's coins and the end-of-frame save they ask for.
void BM_CreditFrameWithItsStoreWrite(benchmark::State& state) {
    S();
    Data& data = DataManager::data();
    const int64_t before = ProgressSave::writes();
    for (auto _ : state) {
        data.AddCoin(3);
        benchmark::DoNotOptimize(ProgressSave::Flush());
    }
    state.counters["writes_per_frame"] =
        (double)(ProgressSave::writes() - before) / (double)state.iterations();
}
BENCHMARK(BM_CreditFrameWithItsStoreWrite)->Unit(benchmark::kMicrosecond);

// Frames in which nothing changed: the end-of-frame step only.
void BM_FrameWithoutAChange(benchmark::State& state) {
    S();
    ProgressSave::Flush();
    const int64_t before = ProgressSave::writes();
    for (auto _ : state) benchmark::DoNotOptimize(ProgressSave::Flush());
    const double writes = (double)(ProgressSave::writes() - before);
    state.counters["store_writes"] = writes;
    if (writes != 0) state.SkipWithError("a frame without a change wrote the store");
}
BENCHMARK(BM_FrameWithoutAChange);

}  // namespace

BENCHMARK_MAIN();
