// The platform services' cost to a frame: the frame in which a score change and a new best
// are reported to the game service (signed in, the leaderboard on disk), against the same
// frame without; the worker's write of a batch; and opening the leaderboard screen over
// 10,000 stored players (query, screen rebuild, first drawn frame).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/GameServiceDesktop.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "ui/ServiceLinks.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupLeaderboard.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kPlayers = 10000;

// The app with one scene, a signed-in player and a leaderboard store in a temporary folder. Each
// benchmark builds its own as a local, before its timed loop, and the destructor resets the shared
// managers so that the next one starts afresh.
struct World {
    std::unique_ptr<App> app;
    std::filesystem::path dir;
    // Borrowed from GameServiceManager, which owns the service. It is read again after the second
    // Init and must not be used once the manager is reset.
    GameServiceDesktop* gs = nullptr;

    // mode picks how the store does its work, on a worker thread or deferred. players is how many
    // others get a score; with 0 only "me" is signed in.
    World(GameServiceStore::Mode mode, int players) {
        Debug::SetQuiet(true);
        dir = std::filesystem::temp_directory_path() / "orrivale-bench-services";
        // A run that was cut short leaves its folder behind, and its players would otherwise still
        // be on the board.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        AppConfig c;
        c.headless = true;
        c.audio = false;
        // As the desktop game draws: the accelerated renderer, at a phone's resolution.
        c.width = 1080;
        c.height = 1920;
        c.renderDriver = "opengl";
        app = std::make_unique<App>(c);
        PlayerPrefs::OpenInMemory();
        DataManager::ResetForTests();
        TranslateManager::Instance().Init();
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        const std::string path = (dir / GameServiceStore::kFileName).string();
        // Has to be set before the first Init. path and mode are captured by value because the
        // manager keeps the factory beyond this call.
        GameServiceManager::SetServiceFactory([path, mode] {
            return std::make_unique<GameServiceDesktop>(
                std::make_unique<GameServiceStore>(path, mode));
        });
        ServiceLinks::Install();
        SceneManager::RegisterScene("Bench", [] {
            auto root = std::make_unique<Node>("Bench");
            root->AddChild<Camera>();
            root->AddChild<Canvas>();
            return root;
        });
        SceneManager::LoadScene("Bench");
        // Puts the scene in place now instead of leaving the load pending, so it is there before
        // the services start.
        SceneManager::ApplyPendingLoad();
        GameServiceManager::Instance().Init();
        gs = static_cast<GameServiceDesktop*>(GameServiceManager::Instance().gameService.get());
        GameServiceStore& store = gs->store();
        // The multiplier and the modulus share no factor, so the scores are scattered yet distinct
        // for 10,000 players: player 1 gets 7919, player 13 gets 102947 - 100003 = 2944. The
        // largest product, about 79 million, fits an int.
        for (int i = 0; i < players; ++i)
            store.SignIn("player " + std::to_string(i),
                         [&store, i](std::optional<GameServiceStore::Player> p) {
                             // The player's id is known only when the sign-in answers, so the
                             // score is submitted from inside the callback.
                             if (p)
                                 store.Submit(GPGSIds::leaderboard_rank, p->id,
                                              (int64_t)(i * 7919 % 100003),
                                              GameServiceDesktop::Now());
                         });
        store.SignIn("me", [&store](std::optional<GameServiceStore::Player> p) {
            if (p) store.Remember(p->id);
        });
        // Finishes the queued sign-ins and scores, callbacks included. Without it the Init below
        // could look for the remembered player before it is stored.
        store.Flush();
        GameServiceManager::Instance().Init();  // resumes "me"
        gs = static_cast<GameServiceDesktop*>(GameServiceManager::Instance().gameService.get());
        GameServiceManager::Instance().Login([](bool) {}, nullptr);
        gs->store().Flush();
        // Lets the scene and the login settle, so that first-frame work does not land in the
        // measured frames.
        for (int i = 0; i < 10; ++i) app->Step(kDt);
    }
    // The links and managers go before the app they work with, and the folder goes last, when the
    // store in it is no longer in use.
    ~World() {
        ServiceLinks::Uninstall();
        GameServiceManager::ResetForTests();
        UIManager::ResetForTests();
        SceneManager::Reset();
        DataManager::ResetForTests();
        TranslateManager::ResetForTests();
        app.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
};

// The frame in which the score rises past the best: two reports (running score, new best).
void BM_FrameWithNewBestReported(benchmark::State& state) {
    // No other players are needed, as only the report is measured, not the size of the board.
    World w(GameServiceStore::Mode::Worker, 0);
    // Kept beside the mean that the library reports, in which a single slow frame would hardly
    // show.
    double worst = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The score climbs by 10 each time and is never reset here, so each iteration passes the
        // best left by the one before.
        DataManager::ingame().AddScore(10);
        w.app->Step(kDt);
        worst = std::max(
            worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count());
    }
    // Drains the reports still queued, after the timed loop has ended, so that this wait is not
    // counted.
    w.gs->store().Flush();
    state.counters["worst_us"] = worst;
    state.SetLabel("worker thread writes");
}
BENCHMARK(BM_FrameWithNewBestReported)->Unit(benchmark::kMicrosecond);

// The baseline: the same world and step without AddScore, so the difference from the benchmark
// above is the cost of reporting.
void BM_FrameWithoutReport(benchmark::State& state) {
    World w(GameServiceStore::Mode::Worker, 0);
    double worst = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w.app->Step(kDt);
        worst = std::max(
            worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count());
    }
    state.counters["worst_us"] = worst;
}
BENCHMARK(BM_FrameWithoutReport)->Unit(benchmark::kMicrosecond);

// The no-thread path: reports wait and land together every kDeferredPumps frames; the
// figure is the mean over frames, the write included.
void BM_FrameWithNewBestReportedDeferred(benchmark::State& state) {
    World w(GameServiceStore::Mode::Deferred, 0);
    // Matters most here, since the mean spreads a batch over its frames. A write of 300 us would
    // add 10 us to the mean of 30 frames, but shows in full in the worst one.
    double worst = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DataManager::ingame().AddScore(10);
        w.app->Step(kDt);
        worst = std::max(
            worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count());
    }
    state.counters["worst_us"] = worst;
    state.SetLabel("mean over frames, one batch per 30");
}
BENCHMARK(BM_FrameWithNewBestReportedDeferred)->Unit(benchmark::kMicrosecond);

// From the button's ShowLeaderboard to the first frame drawn with the screen.
void BM_OpenLeaderboard10k(benchmark::State& state) {
    World w(GameServiceStore::Mode::Worker, kPlayers);
    UIManager* ui = UIManager::Instance();
    for (auto _ : state) {
        GameServiceManager::Instance().ShowLeaderboard(GPGSIds::leaderboard_rank);
        // Waits for the query's answer, which puts the query inside the timing and has the rows
        // ready for the step that draws them.
        w.gs->store().Flush();
        w.app->Step(kDt);
        // The check and the closing are not timed. The extra step lets the close take effect, so
        // the next iteration opens the screen anew.
        state.PauseTiming();
        if (!ui->GetOpenPopup<UIPopupLeaderboard>()) state.SkipWithError("no leaderboard");
        ui->ClosePopup<UIPopupLeaderboard>();
        w.app->Step(kDt);
        state.ResumeTiming();
    }
    state.SetLabel("10,000 players: query, rebuild, first frame");
}
// A fixed count spares the library its trial runs with growing counts, each of which would build
// the 10,000 players again.
BENCHMARK(BM_OpenLeaderboard10k)->Unit(benchmark::kMillisecond)->Iterations(30);

// The query alone (the worker's part).
void BM_LeaderboardQuery10k(benchmark::State& state) {
    World w(GameServiceStore::Mode::Worker, kPlayers);
    int64_t me = w.gs->localPlayer() ? w.gs->localPlayer()->id : 0;
    for (auto _ : state) {
        // Set by the callback before Flush returns, so it can be read right after. It stays false
        // if no good page arrives.
        bool ok = false;
        w.gs->store().Query(GPGSIds::leaderboard_rank, GameServiceStore::PERIOD::ALL_TIME, me,
                            GameServiceDesktop::kLeaderboardRows, GameServiceDesktop::Now(),
                            [&](GameServiceStore::Page p) { ok = p.ok; });
        w.gs->store().Flush();
        if (!ok) state.SkipWithError("query failed");
    }
}
BENCHMARK(BM_LeaderboardQuery10k)->Unit(benchmark::kMillisecond);

// The screen's own part: rebuilding the popup over data already read, and its first frame.
void BM_LeaderboardScreenFrame(benchmark::State& state) {
    World w(GameServiceStore::Mode::Worker, kPlayers);
    UIManager* ui = UIManager::Instance();
    // Opened once, outside the loop. The popup is never closed below, so the pointer to it holds
    // for the whole run.
    GameServiceManager::Instance().ShowLeaderboard(GPGSIds::leaderboard_rank);
    w.gs->store().Flush();
    w.app->Step(kDt);
    auto* popup = ui->GetOpenPopup<UIPopupLeaderboard>();
    if (!popup) {
        state.SkipWithError("no leaderboard");
        return;
    }
    double update = 0, draw = 0;
    for (auto _ : state) {
        // Goes to the week and back, so each iteration ends on the all-time board, where the next
        // one begins.
        popup->SelectPeriod(GameServiceStore::PERIOD::THIS_WEEK);
        w.app->Step(kDt);
        // These figures belong to the latest step, so they are added up before the next step
        // replaces them.
        update += w.app->lastUpdateMicros();
        draw += w.app->lastDrawMicros();
        popup->SelectPeriod(GameServiceStore::PERIOD::ALL_TIME);
        w.app->Step(kDt);
        update += w.app->lastUpdateMicros();
        draw += w.app->lastDrawMicros();
    }
    // Each iteration draws two frames, so 30 iterations are divided by 60. The time the library
    // reports is still for the pair.
    state.counters["update_us"] = update / (2.0 * (double)state.iterations());
    state.counters["draw_us"] = draw / (2.0 * (double)state.iterations());
    state.SetLabel("two rebuilds and frames per iteration");
}
BENCHMARK(BM_LeaderboardScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment. This must come before SDL starts
    // its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Comes before any World is built, as World then sets its own game service factory over what
    // is installed here.
    DesktopServices::Install();  // the desktop program's services; the game service is the bench's
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
