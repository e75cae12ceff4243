// The first minute's figures. Start-up: from the program's first line to the first
// interactive frame of the main scene (its fade-in over), a returning player on the day of
// their last bonus, through the real intro, its data loading and the scene change, minus the
// frames spent in the intro's 4.5 s hold; the store is a real one in a fresh folder. Frames
// run without rasterising (the game's own work). Daily bonus: the busiest frame of the claim's
// coin flight (25 coins along their curves into the counter) and the heap allocations in
// those frames, once the pools are warm.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "platform/desktop/DesktopServices.h"
#include "ui/GameStartup.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneIntro.h"
#include "ui/SceneMain.h"
#include "ui/UIManager.h"
#include "util/Serialization.h"
#include "util/UtcClock.h"

#include "bench/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

template <typename T>
T* Find(Node* n) {
    if (!n) return nullptr;
    if (auto* t = dynamic_cast<T*>(n)) return t;
    for (size_t i = 0; i < n->childCount(); ++i)
        if (T* t = Find<T>(n->GetChild(i))) return t;
    return nullptr;
}

void Frame(App& app) {
    app.RunFrameLogic(kDt);
    SceneManager::ApplyPendingLoad();
}

void StoreClaim(int32_t daysAgo, int32_t index) {
    DailyBonusData d;
    d.rewardTime = Util::UtcClock::StartOfDay(Util::UtcClock::Now()) - std::chrono::days(daysAgo);
    d.rewardIndex = index;
    PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE,
                           Util::Serialization::GetSerializeToString(d));
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
}

struct StartupFigure {
    double totalMs = 0;  // everything, the hold's frames included
    double holdMs = 0;   // the frames of the 4.5 s hold
    int frames = 0;
};

StartupFigure MeasureStartup(const std::filesystem::path& folder) {
    StartupFigure f;
    const auto t0 = Clock::now();
    std::filesystem::create_directories(folder);
    Application::SetPersistentDataPath(folder.string());
    PlayerPrefs::Open(folder.string());
    StoreClaim(0, 2);
    Application::SetLocaleOverride("EN", "US");
    {
        AppConfig c;
        c.headless = true;
        c.audio = false;
        App app(c);
        const auto tApp = Clock::now();
        GameStartup::LinkServices();
        RegisterGameScenes();
        SceneManager::LoadScene("SceneIntro");
        SceneManager::ApplyPendingLoad();
        const auto tIntro = Clock::now();
        if (std::getenv("BENCH_DETAIL"))
            std::fprintf(stderr, "app %.1f intro %.1f\n", Ms(t0, tApp), Ms(tApp, tIntro));
        auto* intro = Find<SceneIntro>(SceneManager::activeRoot());
        auto holding = [&] {
            return intro && SceneManager::activeRoot() &&
                   Find<SceneIntro>(SceneManager::activeRoot()) == intro &&
                   intro->stepsRun().back() != "ChangeNextScene";
        };
        while (f.frames < 2000) {
            const bool hold = holding();
            const auto a = Clock::now();
            Frame(app);
            const auto b = Clock::now();
            ++f.frames;
            if (hold) f.holdMs += Ms(a, b);
            if (std::getenv("BENCH_DETAIL") && !hold && Ms(a, b) > 1.0)
                std::fprintf(stderr, "frame %d %.1f ms\n", f.frames, Ms(a, b));
            if (Find<SceneMain>(SceneManager::activeRoot()) &&
                UIManager::Instance()->fadeState() == UIManager::FADE_STATE::NONE)
                break;
        }
        f.totalMs = Ms(t0, Clock::now());
        UIManager::ResetForTests();
        SceneManager::Reset();
    }
    PlayerPrefs::Close();
    DataManager::ResetForTests();
    return f;
}

struct FlightFigure {
    double busiestMs = 0;
    double medianMs = 0;
    uint64_t allocs = 0;
    int frames = 0;
    double payoutMs = 0;
    uint64_t payoutAllocs = 0;
};

// One visit of the daily bonus with a claim (the scene already loaded when `loaded`);
// measured when `measure` is set.
FlightFigure ClaimOnce(App& app, bool measure, bool loaded = false) {
    FlightFigure f;
    if (!loaded) {
        SceneManager::LoadScene("SceneDailybonus");
        SceneManager::ApplyPendingLoad();
    }
    for (int i = 0; i < 40; ++i) Frame(app);  // faded in, counter laid out
    auto* bonus = Find<SceneDailybonus>(SceneManager::activeRoot());
    if (!bonus) return f;
    const int32_t coinsBefore = DataManager::data().coin();
    std::vector<double> times;
    bonus->OnClickReward();
    while (DataManager::data().coin() == coinsBefore && f.frames < 300) {
        const uint64_t a0 = AllocationCounter::Count();
        const auto a = Clock::now();
        Frame(app);
        const auto b = Clock::now();
        const uint64_t allocs = AllocationCounter::Count() - a0;
        ++f.frames;
        if (DataManager::data().coin() != coinsBefore) {
            // The frame that marks the card and pays: not part of the flight.
            f.payoutMs = Ms(a, b);
            f.payoutAllocs = allocs;
            break;
        }
        times.push_back(Ms(a, b));
        f.allocs += allocs;
        if (measure && allocs && std::getenv("BENCH_DETAIL"))
            std::fprintf(stderr, "flight frame %d: %llu allocs\n", f.frames,
                         (unsigned long long)allocs);
    }
    for (int i = 0; i < 60; ++i) Frame(app);  // on to the main scene
    if (measure && !times.empty()) {
        f.busiestMs = *std::max_element(times.begin(), times.end());
        std::sort(times.begin(), times.end());
        f.medianMs = times[times.size() / 2];
    }
    return f;
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Debug::SetQuiet(true);
    DesktopServices::Install();  // the desktop program's services
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orrivale-first-minute-" + std::to_string(::getpid()));

    std::vector<StartupFigure> runs;
    for (int i = 0; i < 7; ++i) runs.push_back(MeasureStartup(dir / ("run" + std::to_string(i))));
    std::sort(runs.begin(), runs.end(), [](const StartupFigure& a, const StartupFigure& b) {
        return a.totalMs - a.holdMs < b.totalMs - b.holdMs;
    });
    const StartupFigure& mid = runs[runs.size() / 2];
    std::printf(
        "start-up to the first interactive main frame, without the 4.5 s hold: median %.1f ms "
        "(best %.1f, worst %.1f; %d frames in all, the hold's frames took %.1f ms)\n",
        mid.totalMs - mid.holdMs, runs.front().totalMs - runs.front().holdMs,
        runs.back().totalMs - runs.back().holdMs, mid.frames, mid.holdMs);

    // The daily bonus: a warm-up visit fills the pools, then measured visits.
    PlayerPrefs::OpenInMemory();
    Application::SetLocaleOverride("EN", "US");
    {
        AppConfig c;
        c.headless = true;
        c.audio = false;
        App app(c);
        GameStartup::LinkServices();
        RegisterGameScenes();
        // The first visit of a run, as a player has it: the intro, then the bonus.
        PlayerPrefs::SetInt(SaveKeyString::COIN, 100000);
        SceneManager::LoadScene("SceneIntro");
        SceneManager::ApplyPendingLoad();
        for (int i = 0; i < 600 && !Find<SceneDailybonus>(SceneManager::activeRoot()); ++i)
            Frame(app);
        FlightFigure first = ClaimOnce(app, true, true);
        std::printf(
            "daily-bonus coin flight, first visit of a run: busiest frame %.3f ms, %llu "
            "allocations in its %d frames\n",
            first.busiestMs, (unsigned long long)first.allocs, first.frames);
        FlightFigure worst;
        for (int v = 1; v < 10; ++v) {
            DataManager::data().dailyBonusData.rewardTime = {};
            // Numbers the counter has not shown before, as in a real visit.
            DataManager::data().coin(100000 * (v + 1));
            DataManager::data().uiCoin(100000 * (v + 1));
            FlightFigure f = ClaimOnce(app, true);
            if (f.busiestMs > worst.busiestMs) worst.busiestMs = f.busiestMs;
            worst.medianMs = std::max(worst.medianMs, f.medianMs);
            worst.allocs = std::max(worst.allocs, f.allocs);
            worst.frames = f.frames;
            worst.payoutMs = std::max(worst.payoutMs, f.payoutMs);
            worst.payoutAllocs = std::max(worst.payoutAllocs, f.payoutAllocs);
        }
        std::printf(
            "daily-bonus coin flight: busiest frame %.3f ms, median %.3f ms, %llu allocations in "
            "its %d frames (worst of 9 later visits); the payout frame %.3f ms, %llu allocations\n",
            worst.busiestMs, worst.medianMs, (unsigned long long)worst.allocs, worst.frames,
            worst.payoutMs, (unsigned long long)worst.payoutAllocs);
        UIManager::ResetForTests();
        SceneManager::Reset();
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    return 0;
}
