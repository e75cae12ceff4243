// Start-up: the whole headless game process, from spawn to exit after its first frame
// (`orrivale --headless --frames 1`), run several times: first with a fresh data folder
// (the store is created), then warm.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string g_game;
std::string g_data;

// Milliseconds from spawn to exit; negative when the game failed.
double RunOnce() {
    std::vector<std::string> args = {g_game, "--headless", "--frames", "1", "--data-dir", g_data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, g_game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        double ms = RunOnce();
        if (ms < 0) {
            state.SkipWithError("orrivale failed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The game sits beside the benchmark or one folder up (bench/ inside the build).
    std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
    g_game = (self / "orrivale").string();
    if (!std::filesystem::exists(g_game)) g_game = (self.parent_path() / "orrivale").string();
    if (!std::filesystem::exists(g_game)) {
        std::fprintf(stderr, "bench_startup: %s not found\n", g_game.c_str());
        return 1;
    }
    auto dir =
        std::filesystem::temp_directory_path() / ("orrivale-startup-" + std::to_string(::getpid()));
    g_data = dir.string();
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    RunOnce();  // loads the game and its libraries into the page cache
    // A fresh data folder each time: the store and the log are created.
    std::vector<double> fresh;
    for (int i = 0; i < 5; ++i) {
        g_data = (dir / ("fresh" + std::to_string(i))).string();
        fresh.push_back(RunOnce());
    }
    std::sort(fresh.begin(), fresh.end());
    g_data = dir.string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::vector<double> warm;
    for (int i = 0; i < 15; ++i) warm.push_back(RunOnce());
    std::sort(warm.begin(), warm.end());
    std::printf("\n== start-up of `orrivale --headless --frames 1` (whole process) ==\n");
    std::printf("fresh data folder: median %.1f ms, max %.1f ms\n", fresh[fresh.size() / 2],
                fresh.back());
    std::printf("warm: median %.1f ms, min %.1f ms, max %.1f ms  [goal < 150 ms]\n",
                warm[warm.size() / 2], warm.front(), warm.back());
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return fresh.front() < 0 || warm.front() < 0 ? 1 : 0;
}
