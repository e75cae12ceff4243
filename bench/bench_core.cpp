// Rules queries on a mid-game board: cost per call and heap allocations per call (counted by
// a replaced global operator new; every figure must be zero).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "constellation/ConstellationManager.h"
#include "core/BlockGameManager.h"
#include "core/BoardText.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"

#include "bench/AllocationCounter.h"

namespace {

using SLOT_STATE = SlotData::SLOT_STATE;

// A board two thirds full with room left for small shapes; slot 1 holds the only block that
// fits (so the hint does its full search), the others a 3 x 3 square.
struct Setup {
    Setup() {
        Debug::SetQuiet(true);
        PlayerPrefs::OpenInMemory();
        DataLoader::Load();
        Random::InitState(3);
        IngameData& g = DataManager::ingame();
        BoardText::Read({"11.11.11", "2222.222", "3.33333.", "11111.11", ".2222222", "333.3333",
                         "1111111.", ".1.11111"},
                        g);
        const auto& blocks = DataManager::data().blocks;
        for (int i = 0; i < 3; ++i) {
            SlotData& s = *g.slotData[i];
            s.blockData = blocks[i == 1 ? 0 : 37];  // single tile, 3 x 3 square
            s.tileType = TileData::TILE_TYPE::TYPE_02;
            s.state = i == 1 ? SLOT_STATE::PUT_ENABLE : SLOT_STATE::PUT_DISABLE;
        }
        rules.Init();
    }
    BlockGameManager rules;
};

Setup& S() {
    static Setup s;
    return s;
}

void Report(benchmark::State& state, int64_t before) {
    double per =
        (double)((int64_t)AllocationCounter::Count() - before) / (double)state.iterations();
    state.counters["allocs_per_call"] = per;
    if (per != 0) state.SkipWithError("heap allocation in a rules query");
}

void BM_IsEnablePutBlockAnyMap(benchmark::State& state) {
    Setup& s = S();
    SlotData& slot = *DataManager::ingame().slotData[0];  // fits nowhere: the full scan
    int64_t before = (int64_t)AllocationCounter::Count();
    for (auto _ : state) benchmark::DoNotOptimize(s.rules.IsEnablePutBlockAnyMap(slot));
    Report(state, before);
}
BENCHMARK(BM_IsEnablePutBlockAnyMap);

void BM_CheckRemoveLine(benchmark::State& state) {
    Setup& s = S();
    SlotData& slot = *DataManager::ingame().slotData[1];
    PositionData p = s.rules.IsEnablePutBlockAnyMap(slot);
    if (!p.isValid) {
        state.SkipWithError("the bar fits nowhere");
        return;
    }
    int64_t before = (int64_t)AllocationCounter::Count();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.rules.CheckRemoveLine(p.x, p.y, slot)[0].isEnable);
    Report(state, before);
}
BENCHMARK(BM_CheckRemoveLine);

void BM_GetGuideBlock(benchmark::State& state) {
    Setup& s = S();
    int64_t before = (int64_t)AllocationCounter::Count();
    for (auto _ : state) benchmark::DoNotOptimize(s.rules.GetGuideBlock());
    Report(state, before);
}
BENCHMARK(BM_GetGuideBlock);

}  // namespace

BENCHMARK_MAIN();
