// Start-up with very large tables: the whole headless game process (`orrivale --headless
// --frames 1 --res-dir ...`) over a copy of the resources whose block, spawn, picture and
// constellation tables are grown to 300,000 rows each (the shipped rows first, so the
// tutorial still finds its shapes). The table checks must stay near linear in the rows.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

constexpr size_t kRows = 300000;

ojson Read(const fs::path& p) {
    std::ifstream in(p);
    return ojson::parse(in);
}

void Write(const fs::path& p, const ojson& j) {
    std::ofstream(p) << j.dump();
}

// Grows the tables in `table` (a copy of the shipped Table folder) to kRows rows.
void GrowTables(const fs::path& table) {
    ojson blocks = Read(table / "block.json");
    for (size_t i = blocks.size(); i < kRows; ++i)
        blocks.push_back(
            {{"index", i + 1}, {"tiles", {{{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 0}}}}});
    Write(table / "block.json", blocks);

    ojson spawn = Read(table / "probability.json");
    for (size_t i = spawn.size(); i < kRows; ++i)
        spawn.push_back({{"index", i + 1}, {"probability", 1}, {"reach_score", 1000000 + i}});
    Write(table / "probability.json", spawn);

    ojson pictures = Read(table / "constellation.json");
    ojson names = Read(table / "constellation_name.json");
    for (size_t i = pictures.size(); i < kRows; ++i)
        pictures.push_back(
            {{"index", i + 1},
             {"stars", {{{"index", 1}, {"size", 0}, {"x", 1}, {"y", 1}, {"start", 1}}}}});
    for (size_t i = names.size(); i < kRows; ++i)
        names.push_back({{"index", i + 1},
                         {"reward", 100},
                         {"name_key", "constellation001"},
                         {"needstar_s", 1},
                         {"needstar_l", 2}});
    Write(table / "constellation.json", pictures);
    Write(table / "constellation_name.json", names);
}

double RunOnce(const std::string& game, const std::string& res, const std::string& data) {
    std::vector<std::string> args = {game,        "--headless", "--frames",   "1",
                                     "--res-dir", res,          "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path self = fs::absolute(argv[0]).parent_path();
    std::string game = (self / "orrivale").string();
    if (!fs::exists(game)) game = (self.parent_path() / "orrivale").string();
    // An older build may be measured the same way: bench_large_tables [GAME [RESOURCES]].
    if (argc > 1) game = argv[1];
    fs::path shipped = argc > 2 ? fs::path(argv[2]) : fs::path(ORRIVALE_DEFAULT_RES_DIR);
    if (!fs::exists(game) || !fs::is_directory(shipped)) {
        std::fprintf(stderr, "bench_large_tables: %s or %s not found\n", game.c_str(),
                     shipped.c_str());
        return 1;
    }
    fs::path dir = fs::temp_directory_path() / ("orrivale-large-" + std::to_string(::getpid()));
    fs::path res = dir / "res";
    fs::create_directories(res);
    fs::copy(shipped, res, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    GrowTables(res / "Table");
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<double> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(RunOnce(game, res.string(), (dir / ("data" + std::to_string(i))).string()));
    std::sort(runs.begin(), runs.end());
    fs::remove_all(dir);
    if (runs.front() < 0) {
        std::fprintf(stderr, "bench_large_tables: the game failed to start\n");
        return 1;
    }
    std::printf("start-up with %zu-row tables: median %.0f ms (best %.0f, worst %.0f)\n", kRows,
                runs[1], runs[0], runs[2]);
    return 0;
}
