// Ads over the main scene: the frames of a rewarded ad card drawn over the board (game work
// per frame: updates, routines, late updates, draw-list build and sort, as the board-clear
// benchmark measures it), the heap allocations of those frames once the card was shown
// once, and how ad events reach the game: on which frame, how many per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdPlatform.h"
#include "constellation/ConstellationManager.h"
#include "core/GameManager.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "engine/App.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SimulatedAdNetwork.h"
#include "platform/desktop/SimulatedConsent.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"

#include "bench/AllocationCounter.h"

namespace {

// Measures game frames with and without a rewarded ad card, on a headless app whose ad network is
// simulated. main sets up the services, the tables, the network and the scene, watches one ad as a
// warm-up, then runs the registered benchmark and finally Summary, which takes its own samples and
// prints them. All of them drive the app through g_app and the card through g_sim, so both
// pointers must be set before any helper runs. Game time moves only by the fixed step per frame,
// so waits are written as frame counts, not as wall time.
constexpr float kDt = 1.0f / 60;
App* g_app = nullptr;
SimulatedAdNetwork* g_sim = nullptr;
int g_rewards = 0;

void Frames(int n) {
    for (int i = 0; i < n; ++i) g_app->RunFrameLogic(kDt);
}

// Takes two performance counter readings, the earlier one first, since the unsigned difference
// would wrap otherwise. At 10,000,000 ticks a second, 25,000 ticks give 2.5 ms.
double Millis(Uint64 a, Uint64 b) {
    return (double)(b - a) * 1000.0 / (double)SDL_GetPerformanceFrequency();
}

// Sorts its own copy, so the caller's samples keep their order. Needs at least one sample; for an
// even count it returns the upper of the two middle values, as index 150 of 300.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Only asks for the ad: the card opens in a later frame, so callers run one before they measure.
// The callback counts rewards across the whole process.
void ShowRewardCard() {
    AdManager::Instance()->ShowReward(AdManager::REWARD_AD_TYPE::NORMAL, nullptr, nullptr,
                                      [] { ++g_rewards; });
}

// Watches one rewarded ad to its end and lets the next one load.
void WatchOne() {
    ShowRewardCard();
    // Ten frames beyond the countdown, so that its end is reached despite the truncated division.
    Frames(static_cast<int>(g_sim->config().countdown / kDt) + 10);
    g_sim->PressClose();
    // Half a second of game time, well over the 0.2 s (12 frames) that main sets as the load
    // latency.
    Frames(30);
}

void BM_AdCardFrame(benchmark::State& state) {
    // Stays five frames short of the countdown, so with the untimed opening frame the timed ones
    // end before the reward is due. A 10 s countdown would give about 595 timed frames per card.
    const int cardFrames = static_cast<int>(g_sim->config().countdown / kDt) - 5;
    // Starting at the limit makes the first iteration open a card.
    int frame = cardFrames;
    uint64_t allocs = 0;
    for (auto _ : state) {
        if (frame == cardFrames) {
            // Closing the old card, loading the next ad and opening its card stay out of the
            // timing and of the allocation count.
            state.PauseTiming();
            if (g_sim->isShowing()) g_sim->PressClose();
            Frames(30);
            ShowRewardCard();
            g_app->RunFrameLogic(kDt);
            frame = 0;
            state.ResumeTiming();
        }
        uint64_t a0 = AllocationCounter::Count();
        g_app->RunFrameLogic(kDt);
        allocs += AllocationCounter::Count() - a0;
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter((double)allocs / (double)state.iterations());
}
BENCHMARK(BM_AdCardFrame)->Unit(benchmark::kMicrosecond);

void Summary() {
    // The benchmark can stop in the middle of a card, so this comes before the plain board frames
    // are sampled.
    if (g_sim->isShowing()) g_sim->PressClose();
    Frames(60);
    // Board frames without an ad, then the card's frames.
    std::vector<double> plain, card;
    for (int i = 0; i < 300; ++i) {
        Uint64 t0 = SDL_GetPerformanceCounter();
        g_app->RunFrameLogic(kDt);
        plain.push_back(Millis(t0, SDL_GetPerformanceCounter()));
    }
    uint64_t cardAllocs = 0;
    size_t cardFrames = 0, framesWithAllocs = 0;
    const int ads = 5;
    for (int a = 0; a < ads; ++a) {
        ShowRewardCard();
        g_app->RunFrameLogic(kDt);  // the frame that opens the card
        // Runs past the countdown, unlike the benchmark, so the reward event's frame is among the
        // samples.
        const int frames = static_cast<int>(g_sim->config().countdown / kDt) + 10;
        for (int f = 0; f < frames; ++f) {
            uint64_t a0 = AllocationCounter::Count();
            Uint64 t0 = SDL_GetPerformanceCounter();
            g_app->RunFrameLogic(kDt);
            card.push_back(Millis(t0, SDL_GetPerformanceCounter()));
            const uint64_t made = AllocationCounter::Count() - a0;
            cardAllocs += made;
            framesWithAllocs += made > 0 ? 1 : 0;
            ++cardFrames;
        }
        g_sim->PressClose();
        Frames(30);
    }

    // Event delivery: a burst of network events in one frame.
    const int burst = 5;
    std::vector<int64_t> ranAt;
    const int64_t queuedAt = Time::frameCount;
    for (int i = 0; i < burst; ++i)
        AdManager::Instance()->AddCallbackEvent([&ranAt] { ranAt.push_back(Time::frameCount); });
    // Enough frames for one event each, with two to spare.
    Frames(burst + 2);
    int64_t first = ranAt.empty() ? -1 : ranAt.front() - queuedAt;
    int maxPerFrame = 0;
    // Frame numbers never fall along ranAt, so events of one frame sit side by side and each run
    // of equal values is one frame's share. For 101, 102, 102 the runs are 1 and 2 long, and the
    // maximum is 2.
    for (size_t i = 0; i < ranAt.size();) {
        size_t j = i;
        while (j < ranAt.size() && ranAt[j] == ranAt[i]) ++j;
        maxPerFrame = std::max(maxPerFrame, static_cast<int>(j - i));
        i = j;
    }

    std::printf("\n== rewarded ad card over the main scene (1080 x 1920) ==\n");
    std::printf("game work, board frame without an ad: median %.3f ms, worst %.3f ms\n",
                Median(plain), *std::max_element(plain.begin(), plain.end()));
    std::printf(
        "game work, frame with the ad card: median %.3f ms, worst %.3f ms  [goal <= 2 ms, the "
        "busiest game frame's budget]\n",
        Median(card), *std::max_element(card.begin(), card.end()));
    std::printf(
        "heap allocations per ad-card frame (card shown before): %.3f over %zu frames  "
        "[goal 0]\n",
        (double)cardAllocs / (double)cardFrames, cardFrames);
    std::printf(
        "  frames that allocated: %zu of %zu (%d ads: the reward event's frame queues "
        "the reward callback and starts the next load)\n",
        framesWithAllocs, cardFrames, ads);
    // The extra ad is the warm-up one from main.
    std::printf("rewards paid for %d watched ads: %d\n", ads + 1, g_rewards);
    std::printf(
        "ad events queued in one frame: %d; the first ran %lld frame(s) later; at most %d ran "
        "in one frame  [goal: next frame, 1 per frame]\n",
        burst, (long long)first, maxPerFrame);
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Debug::SetQuiet(true);
    DesktopServices::Install();  // the desktop program's services; the network is the bench's
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 1080;
    cfg.height = 1920;
    cfg.audio = false;
    App app(cfg);
    if (!app.ok()) {
        std::fprintf(stderr, "bench_ads: no renderer\n");
        return 1;
    }
    g_app = &app;
    PlayerPrefs::OpenInMemory();
    Random::InitState(11);
    DataLoader::Load();
    TranslateManager::Instance().Init();
    TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
    ConstellationManager::Instance().Init();
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    GameManager::SetStartState();

    SimulatedAdConfig c;
    c.fill = 1;
    c.latency = 0.2f;
    c.startLatency = 0;
    c.consent = SimulatedAdConfig::CONSENT::NOT_REQUIRED;
    auto net = std::make_unique<SimulatedAdNetwork>(c);
    // The raw pointer is taken before ownership moves to AdPlatform; the move leaves the object at
    // the same address. The consent object also needs the network before that move.
    g_sim = net.get();
    auto consent = std::make_unique<SimulatedConsent>(*net);
    AdPlatform::Install(std::move(net), std::move(consent));

    RegisterMainScene();
    SceneManager::LoadScene("SceneMain");
    SceneManager::ApplyPendingLoad();
    AdManager::Instance()->Init();
    // Two seconds of game time, so the first ad can load before it is shown.
    Frames(120);
    WatchOne();  // first showing: the card's texts are laid out once

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    AdManager::ResetForTests();
    return 0;
}
