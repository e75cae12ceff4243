// The busiest moment of the board scene: the continue's board clear, with all 64 tiles
// flying off at once, plus 25 flying coins, 3 flying stars, the score pop-up, the combo,
// line and perfect announcements and the HUD counting up. Measures the game's own work per
// frame (updates, routines, late updates, draw-list build and sort; no rasterising of the
// frame) in the frame the clear starts and in the frames that follow, and counts heap
// allocations (every operator new in the process) once the pools are warm.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "board/BoardTemplates.h"
#include "board/EffectManager.h"
#include "board/EffectTemplates.h"
#include "board/MapManager.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarData.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/FontLibrary.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"

#include "bench/AllocationCounter.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kCoins = 25;
constexpr int kStars = 3;
// Frames after the start that count as the busy part: every flight is still under way.
constexpr int kBusyFrames = 40;
// Long enough for the last tile to fall off and the last announcement to fade.
constexpr int kSettleFrames = 200;

// Borrowed pointers into the scene tree. BuildScene sets them, so they are null until main has
// applied the pending load.
App* g_app = nullptr;
MapManager* g_map = nullptr;
EffectManager* g_effects = nullptr;
UIIngame* g_hud = nullptr;

// g_coinTiles points into g_coinCells, and g_stars into g_starCells and g_starData. The cell
// vectors must not grow once MakeInputs has taken those addresses.
std::vector<TileData> g_coinCells;
std::vector<TileData*> g_coinTiles;
std::vector<TileData> g_starCells;
std::vector<std::unique_ptr<ConstellationStarData>> g_starData;
std::vector<StarEffectPosData> g_stars;
BlockData g_block;

// Called through SceneManager. The returned root owns the nodes, while the globals keep plain
// pointers for the benchmarks.
std::unique_ptr<Node> BuildScene() {
    auto root = std::make_unique<Node>("BenchEffects");
    root->AddChild<Camera>();
    g_map = root->AddChild<MapManager>();
    g_hud = root->AddChild<UIIngame>();
    g_effects = root->AddChild<EffectManager>();
    g_effects->SetLocalPosition(BoardLayout::kCellOrigin);
    // The coins' target is the HUD's coin icon, so the HUD has to be added before this line.
    g_effects->m_transTargetCoin = NodeRef(g_hud->coinIconCenter());
    return root;
}

// Call this once: it appends to the global vectors, and a second call could move the cells that
// g_coinTiles and g_stars already point to.
void MakeInputs() {
    for (int i = 0; i < kCoins; ++i) {
        // Both coordinates depend on i modulo 8, so the 25 coins share eight cells: i = 1, 9 and
        // 17 all start at (1, 3). They are still separate TileData objects.
        TileData t(i % 8, (i * 3) % 8);
        // Indices 0, 4, ... 24 give seven THREE coins; the other eighteen are ONE.
        t.coinType = i % 4 == 0 ? TileData::COIN_TYPE::THREE : TileData::COIN_TYPE::ONE;
        g_coinCells.push_back(t);
    }
    // A loop of its own, because a push_back in the loop above can reallocate g_coinCells and
    // leave earlier addresses dangling.
    for (TileData& t : g_coinCells) g_coinTiles.push_back(&t);
    ConstellationTableData constellation;
    constellation.needstar_s = 1;
    constellation.needstar_l = 2;
    for (int i = 0; i < kStars; ++i) {
        auto row = std::make_shared<ConstellationMapStarTableData>();
        row->index = i + 1;
        row->x = 12 * i;
        row->y = 25;
        g_starData.push_back(std::make_unique<ConstellationStarData>(
            row, std::make_shared<ConstellationStarSaveData>(), constellation));
        // The three stars start side by side at (2, 6), (3, 6) and (4, 6).
        g_starCells.emplace_back(2 + i, 6);
    }
    // Addresses are taken after g_starCells has its final size, for the same reason as with the
    // coins.
    for (int i = 0; i < kStars; ++i) g_stars.push_back({&g_starCells[i], g_starData[i].get()});
    g_block.minX = 0;
    g_block.maxX = 2;
    g_block.maxY = 1;
}

// A full board on screen, as before the continue (not part of the measured work).
void FillBoard() {
    IngameData& g = DataManager::ingame();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            TileData& t = g.Tile(x, y);
            // Gives types 1 to 3 in diagonal stripes: cell (2, 3) gets 1 + 5 % 3 = 3.
            t.type = static_cast<TileData::TILE_TYPE>(1 + (x + y) % 3);
            // Numbering the cells 0 to 63, the multiples of 5 carry a coin, 13 in total.
            t.coinType =
                (x * 8 + y) % 5 == 0 ? TileData::COIN_TYPE::ONE : TileData::COIN_TYPE::NONE;
            // Cells 0, 21, 42 and 63 carry a star, that is (0, 0), (2, 5), (5, 2) and (7, 7). Cell
            // 0 has a coin as well.
            t.isStar = (x * 8 + y) % 21 == 0;
        }
    // The order matters: SetMap(false) has to see the full data, and the loop then empties it, so
    // that the SetMap(true) in StartBurst meets an empty map. Clearing first would leave no tiles
    // to fly off.
    g_map->SetMap(false);
    for (auto& column : g.mapDatas)
        for (TileData& t : column) t.Clear();
}

// The continue's clear and every effect of a big placement, started in one frame.
void StartBurst() {
    // Relies on FillBoard having run just before, and on the inputs from MakeInputs.
    g_map->SetMapTileColor(Color::white());
    g_map->SetMap(true);
    g_effects->ShowCoinEffect(g_coinTiles);
    g_effects->ShowStarEffect(g_stars);
    g_effects->ShowScore(3, 4, g_block, 12345);
    g_effects->ShowCombo(3, 4, g_block, 4);
    g_effects->ShowExclamationEffect(3, 5, g_block, 4, EXCLAMATION_TYPE::REMOVE_LINE);
    g_effects->ShowExclamationEffect(3, 5, g_block, 0, EXCLAMATION_TYPE::PERFECT);
    // The score is not reset between bursts, so the HUD's number keeps growing: counted from zero,
    // the ninth burst reaches 111,105 and a sixth digit.
    DataManager::ingame().AddScore(12345);
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) g_app->RunFrameLogic(kDt);
}

// One whole burst, so that every pool holds what a burst takes.
void WarmUp() {
    // The second pass starts from pools that have already served a whole burst.
    for (int i = 0; i < 2; ++i) {
        FillBoard();
        StartBurst();
        Frames(kSettleFrames);
    }
}

void BM_BurstStartFrame(benchmark::State& state) {
    uint64_t allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillBoard();
        // Read after FillBoard, so preparing the board does not count towards the start.
        uint64_t a0 = AllocationCounter::Count();
        state.ResumeTiming();
        StartBurst();
        g_app->RunFrameLogic(kDt);
        state.PauseTiming();
        allocs += AllocationCounter::Count() - a0;
        // Lets the burst finish with the timer paused and after the count was taken, so the next
        // iteration does not start on top of it.
        Frames(kSettleFrames);
        state.ResumeTiming();
    }
    state.counters["allocs_per_start"] =
        benchmark::Counter((double)allocs / (double)state.iterations());
}
BENCHMARK(BM_BurstStartFrame)->Unit(benchmark::kMicrosecond);

void BM_BurstFlightFrame(benchmark::State& state) {
    // Starting at the limit makes the first iteration launch a burst.
    int frame = kBusyFrames;
    uint64_t allocs = 0;
    size_t items = 0;
    for (auto _ : state) {
        if (frame == kBusyFrames) {
            state.PauseTiming();
            // The previous burst has run for 41 frames at most, so it is given time to end before
            // the board is filled again.
            Frames(kSettleFrames);
            FillBoard();
            StartBurst();
            // The start frame is left out here because BM_BurstStartFrame measures it.
            g_app->RunFrameLogic(kDt);
            frame = 0;
            state.ResumeTiming();
        }
        uint64_t a0 = AllocationCounter::Count();
        g_app->RunFrameLogic(kDt);
        allocs += AllocationCounter::Count() - a0;
        // Keeps the longest draw list seen, since its length changes as effects come and go.
        items = std::max(items, g_app->drawList().size());
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter((double)allocs / (double)state.iterations());
    state.counters["draw_items"] = (double)items;
}
BENCHMARK(BM_BurstFlightFrame)->Unit(benchmark::kMicrosecond);

// Takes the earlier reading first; swapped arguments would wrap around in the unsigned
// subtraction.
double Millis(Uint64 a, Uint64 b) {
    return (double)(b - a) * 1000.0 / (double)SDL_GetPerformanceFrequency();
}

// Needs at least one sample. With the 20 start times of Summary it returns the 11th smallest, the
// upper of the two middle ones.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Summary() {
    std::vector<double> start, flight;
    std::vector<int> where;   // burst * 1000 + frame of each busy frame
    std::vector<int> opened;  // busy frames that opened a font
    const uint64_t opens0 = FontLibrary::openCalls();
    uint64_t startAllocs = 0, effectStartAllocs = 0, flightAllocs = 0;
    size_t flightFrames = 0, flyingTiles = 0;
    const int bursts = 20;
    Frames(kSettleFrames);
    for (int b = 0; b < bursts; ++b) {
        FillBoard();
        uint64_t a0 = AllocationCounter::Count();
        Uint64 t0 = SDL_GetPerformanceCounter();
        StartBurst();
        g_app->RunFrameLogic(kDt);
        Uint64 t1 = SDL_GetPerformanceCounter();
        startAllocs += AllocationCounter::Count() - a0;
        start.push_back(Millis(t0, t1));
        flyingTiles = std::max(flyingTiles, g_map->flyingTileCount());
        for (int f = 0; f < kBusyFrames; ++f) {
            uint64_t fa = AllocationCounter::Count();
            const uint64_t o0 = FontLibrary::openCalls();
            Uint64 f0 = SDL_GetPerformanceCounter();
            g_app->RunFrameLogic(kDt);
            Uint64 f1 = SDL_GetPerformanceCounter();
            if (FontLibrary::openCalls() != o0) opened.push_back(b * 1000 + f);
            flightAllocs += AllocationCounter::Count() - fa;
            flight.push_back(Millis(f0, f1));
            where.push_back(b * 1000 + f);
            ++flightFrames;
        }
        Frames(kSettleFrames - kBusyFrames);
        // Effects alone, started on an empty board.
        uint64_t e0 = AllocationCounter::Count();
        g_effects->ShowCoinEffect(g_coinTiles);
        g_effects->ShowStarEffect(g_stars);
        g_effects->ShowScore(3, 4, g_block, 12345);
        g_effects->ShowCombo(3, 4, g_block, 4);
        g_effects->ShowExclamationEffect(3, 5, g_block, 4, EXCLAMATION_TYPE::REMOVE_LINE);
        g_effects->ShowExclamationEffect(3, 5, g_block, 0, EXCLAMATION_TYPE::PERFECT);
        effectStartAllocs += AllocationCounter::Count() - e0;

        Frames(kSettleFrames);
    }
    double worstFlight = *std::max_element(flight.begin(), flight.end());
    std::printf(
        "\n== board clear burst: %zu tiles flying, %d coins, %d stars, score, combo, "
        "line and perfect announcements, HUD count-up ==\n",
        flyingTiles, kCoins, kStars);
    std::printf(
        "game work, start frame (all Show calls + the frame): median %.3f ms  "
        "[goal <= 2 ms]\n",
        Median(start));
    std::printf(
        "game work, busy frames after it: median %.3f ms, worst %.3f ms  "
        "[goal <= 2 ms]\n",
        Median(flight), worstFlight);
    // Where the slowest frames fall: the same burst and frame every run is the game's doing,
    // scattered ones are the machine's.
    std::vector<size_t> order(flight.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::partial_sort(order.begin(), order.begin() + 4, order.end(),
                      [&](size_t a, size_t b) { return flight[a] > flight[b]; });
    std::printf("slowest busy frames (burst/frame ms):");
    for (int i = 0; i < 4; ++i)
        std::printf(" %d/%d %.3f", where[order[i]] / 1000, where[order[i]] % 1000,
                    flight[order[i]]);
    std::printf("\n");
    std::printf("font opens during the bursts: %llu, in %zu busy frames",
                (unsigned long long)(FontLibrary::openCalls() - opens0), opened.size());
    for (int w : opened) std::printf(" %d/%d", w / 1000, w % 1000);
    std::printf("  [goal 0]\n");
    std::printf("heap allocations per busy frame (pools warm): %.2f  [goal 0]\n",
                (double)flightAllocs / (double)flightFrames);
    std::printf("heap allocations per start frame: %.2f in all, %.2f by the effects' Show calls\n",
                (double)startAllocs / bursts, (double)effectStartAllocs / bursts);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Debug::SetQuiet(true);
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 1080;
    cfg.height = 1920;
    cfg.audio = false;
    App app(cfg);
    if (!app.ok()) {
        std::fprintf(stderr, "bench_effects: no renderer\n");
        return 1;
    }
    g_app = &app;
    PlayerPrefs::OpenInMemory();
    Random::InitState(11);
    RegisterBoardTemplates();
    RegisterEffectTemplates();
    // Must come before WarmUp, whose StartBurst passes these inputs on.
    MakeInputs();
    SceneManager::RegisterScene("BenchEffects", BuildScene);
    SceneManager::LoadScene("BenchEffects");
    // BuildScene has to have run by now, as the next line uses g_map.
    SceneManager::ApplyPendingLoad();
    g_map->Init();
    Frames(10);
    // Fills the pools before the first measured burst, so that the allocation figures describe the
    // steady state.
    WarmUp();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}
