// Checking recorded games: a 500-move game verified from its JSON and from its link form (goal:
// at most 1 ms each on one core), replays verified per second, and the size of both forms.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "core/GameManager.h"
#include "core/HeadlessPopups.h"
#include "core/ReplayCodec.h"
#include "core/ReplayVerifier.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace {

using SLOT_STATE = SlotData::SLOT_STATE;
// Counted in placements, not in recorded moves: LongGame cuts the record at the 500th PUT, so the
// moves vector may be longer than this.
constexpr size_t kMoves = 500;

// Plays whole games headless with a line-clearing player that always buys the continue,
// until one reaches kMoves placements; the record is cut there and its score made the one
// the rules give for the cut, so it is a real, valid 500-move game.
ReplayData LongGame() {
    Debug::SetQuiet(true);
    PlayerPrefs::OpenInMemory();
    DataLoader::Load();
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    // Seeds are tried upward from 1 without a limit; the function returns only when a seed gives a
    // finished game with at least kMoves placements.
    for (uint64_t seed = 1;; ++seed) {
        Random::InitState(seed);
        // Topped up for each seed, so that continues bought in an earlier game can't leave this
        // one short of coins.
        DataManager::data().coin(100000);
        auto root = std::make_unique<Node>("root");
        root->SetActive(true);
        auto* popups = root->AddChild<HeadlessPopups>();
        auto* game = root->AddChild<GameManager>();
        NullBlockView tray;
        NullGameBlockView block;
        game->SetViews(nullptr, &tray, nullptr);
        game->SetPopups(popups);
        std::optional<ReplayData> done;
        game->SetGameEndAction([&](const ReplayData& r) { done = r; });
        DataManager::ingame().SetState(GAME_STATE::NEW_GAME);
        game->Init();
        IngameData& g = DataManager::ingame();
        // A million frames is about 4.6 hours of game time. A game still running then leaves done
        // empty, and the next seed is tried.
        for (int frame = 0; frame < 1'000'000 && !done; ++frame) {
            bool playing = g.state == GAME_STATE::PLAY_FIRST || g.state == GAME_STATE::PLAY_SECOND;
            if (playing && !game->IsBusy() && popups->IsIdle()) {
                BlockGameManager& rules = *game->blockGameManager();
                // Starting at -1 lets a placement that clears nothing (0 lines) still be chosen.
                // The strict comparison below keeps the first of equal placements.
                int32_t bestSlot = -1, bestLines = -1;
                PositionData best = PositionData::Invalid();
                for (int32_t i = 0; i < ConstData::blockCount; ++i) {
                    if (g.slotData[i]->state != SLOT_STATE::PUT_ENABLE) continue;
                    for (const PositionData& p : rules.GetAllPutBlockData(*g.slotData[i])) {
                        const auto& lines = rules.CheckRemoveLine(p.x, p.y, *g.slotData[i]);
                        // Counts the enabled entries at the front and stops at the first disabled
                        // one: on, on, off gives 2.
                        int32_t n = 0;
                        while (n < (int32_t)lines.size() && lines[n].isEnable) ++n;
                        if (n > bestLines) {
                            bestLines = n;
                            bestSlot = i;
                            best = p;
                        }
                    }
                }
                if (bestSlot >= 0)
                    tray.actionPutBlock(best.x, best.y, *g.slotData[bestSlot], &block);
            }
            // One simulated frame: the clock moves first, then the tree, the routines and the late
            // update run on the new time. No real time is waited for.
            Time::Advance(1.0f / 60);
            root->UpdateTree();
            RoutineScheduler::Tick();
            root->LateUpdateTree();
        }
        // The tree goes while tray and block still exist. Both are declared after root, so leaving
        // it to the end of the scope would destroy them before the game that was given the tray.
        root.reset();
        // Keeps routines left over from this game from running on into the next seed's.
        RoutineScheduler::StopAll();
        if (!done) continue;
        // cut ends just past the PUT numbered kMoves. Moves of other kinds before it are kept:
        // with two of them, cut is 502 while puts is 500.
        size_t puts = 0, cut = 0;
        for (; cut < done->moves.size() && puts < kMoves; ++cut)
            puts += done->moves[cut].kind == ReplayMove::KIND::PUT;
        if (puts < kMoves) continue;
        done->moves.resize(cut);
        // Must follow the resize, since the recorded score belongs to the whole game and not to
        // the shortened one.
        done->score = ReplayVerifier::VerifyReplay(*done).score;
        return *done;
    }
}

// Built on the first call and then shared. The benchmarks call it before their timed loops, so
// playing the game is not in their figures.
const ReplayData& Game() {
    static const ReplayData game = LongGame();
    return game;
}

// Called after the timed loop. The sizes are divided by the recorded moves of every kind, not by
// placements alone.
void Figures(benchmark::State& state) {
    const ReplayData& r = Game();
    double moves = (double)r.moves.size();
    state.counters["moves"] = moves;
    state.counters["json_bytes_per_move"] = (double)ReplayCodec::ToJson(r).size() / moves;
    state.counters["binary_bytes_per_move"] = (double)ReplayCodec::ToBinary(r).size() / moves;
    state.counters["link_chars_per_move"] = (double)ReplayCodec::ToLink(r).size() / moves;
}

void BM_VerifyJson500(benchmark::State& state) {
    // Encoded once outside the loop, so only reading and checking are timed.
    std::string json = ReplayCodec::ToJson(Game());
    for (auto _ : state) {
        ReplayVerifier::Result r = ReplayVerifier::Verify(json);
        if (!r.ok) state.SkipWithError(r.reason.c_str());
        benchmark::DoNotOptimize(r.score);
    }
    state.SetItemsProcessed(state.iterations());  // replays verified per second
    Figures(state);
}
BENCHMARK(BM_VerifyJson500)->Unit(benchmark::kMicrosecond);

void BM_VerifyLink500(benchmark::State& state) {
    std::string link = ReplayCodec::ToLink(Game());
    for (auto _ : state) {
        ReplayVerifier::Result r = ReplayVerifier::VerifyLink(link);
        if (!r.ok) state.SkipWithError(r.reason.c_str());
        benchmark::DoNotOptimize(r.score);
    }
    state.SetItemsProcessed(state.iterations());
    Figures(state);
}
BENCHMARK(BM_VerifyLink500)->Unit(benchmark::kMicrosecond);

// The rules alone, without reading either form.
void BM_VerifyRecord500(benchmark::State& state) {
    // Takes the decoded record, so the gap to the two benchmarks above is what reading each form
    // costs.
    const ReplayData& r = Game();
    for (auto _ : state) benchmark::DoNotOptimize(ReplayVerifier::VerifyReplay(r).score);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerifyRecord500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
