// The shipped game: builds the Debian package, unpacks it into a scratch root and measures
// the installed size (goal: at most 10 MB), the start of the installed binary to its first
// frame, and the memory the music takes while it plays (streamed, not decoded whole).
#include <SDL.h>
#include <SDL_mixer.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Resources.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// Resident memory of this process in bytes.
long Rss() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int main(int, char** argv) {
    const fs::path build = fs::absolute(argv[0]).parent_path().parent_path();
    const fs::path scratch =
        fs::temp_directory_path() / ("orrivale package bench " + std::to_string(::getpid()));
    const fs::path root = scratch / "root";
    fs::create_directories(root);
    const std::string log = (scratch / "cpack.log").string();

    // The package, as `make package` makes it.
    auto t0 = std::chrono::steady_clock::now();
    const std::string cpack =
        "cd '" + build.string() + "' && " + ORRIVALE_CPACK + " -G DEB > '" + log + "' 2>&1";
    if (std::system(cpack.c_str()) != 0) {
        std::fprintf(stderr, "bench_package: cpack failed, see %s\n", log.c_str());
        return 1;
    }
    const double packMs = Ms(t0);
    fs::path deb;
    for (const auto& e : fs::directory_iterator(build))
        if (e.path().extension() == ".deb" &&
            (deb.empty() || fs::last_write_time(e) > fs::last_write_time(deb)))
            deb = e.path();
    if (deb.empty() || Spawn({"dpkg-deb", "-x", deb.string(), root.string()}) != 0) {
        std::fprintf(stderr, "bench_package: no package to unpack\n");
        return 1;
    }

    // Installed size: every file's bytes, by top folder.
    std::map<std::string, uintmax_t> parts;
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), root / "usr");
        std::string part = rel.begin()->string();
        if (part == "share") {
            auto it = std::next(rel.begin());
            part = "share/" + it->string();
            if (it->string() == "orrivale" && std::next(it) != rel.end())
                part += "/" + std::next(it)->string();
        }
        parts[part] += e.file_size();
        total += e.file_size();
    }
    std::printf("== installed package %s (made in %.1f s, %.2f MB to download) ==\n",
                deb.filename().c_str(), packMs / 1000, fs::file_size(deb) / 1e6);
    for (const auto& [part, bytes] : parts)
        std::printf("  %-28s %8.2f MB\n", part.c_str(), bytes / 1e6);
    std::printf("installed size: %.2f MB  [goal <= 10 MB]\n", total / 1e6);

    // Start to first frame of the installed binary (headless, the page cache warm).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string game = (root / "usr" / "games" / "orrivale").string();
    std::vector<double> runs;
    for (int i = 0; i < 11; ++i) {
        const std::string data = (scratch / ("data" + std::to_string(i % 2))).string();
        auto t = std::chrono::steady_clock::now();
        int rc = Spawn({game, "--headless", "--frames", "1", "--data-dir", data});
        if (rc != 0) {
            std::fprintf(stderr, "bench_package: the installed game failed (%d)\n", rc);
            return 1;
        }
        if (i > 0) runs.push_back(Ms(t));  // the first run warms the page cache
    }
    std::sort(runs.begin(), runs.end());
    std::printf("installed start to first frame: median %.1f ms, max %.1f ms  [goal < 150 ms]\n",
                runs[runs.size() / 2], runs.back());

    // Music memory: the installed track streamed through the engine's music source on SDL's
    // dummy device, which pulls the audio in real time like a sound card.
    Resources::SetRoot((root / "usr" / "share" / "orrivale").string());
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (!Audio::Init(false)) {
        std::fprintf(stderr, "bench_package: no audio output\n");
        return 1;
    }
    const long before = Rss();
    const AudioClip* bgm = Audio::LoadMusic("bgm");
    Audio::PlayMusic(bgm);
    long peak = Rss();
    for (int i = 0; i < 20; ++i) {
        SDL_Delay(100);
        peak = std::max(peak, Rss());
    }
    const bool playing = Audio::IsMusicPlaying() && Audio::MusicPosition() > 1.0;
    const double length = Audio::MusicLength();
    const std::string file = fs::path(bgm->path()).filename().string();
    Audio::Shutdown();
    int freq = 44100, channels = 2;
    const double whole = length * freq * channels * 2;
    std::printf("music %s, %.0f s: %.2f MB while playing (decoded whole it would take %.1f MB)%s\n",
                file.c_str(), length, (peak - before) / 1e6, whole / 1e6,
                playing ? "" : "  [did not play]");

    std::error_code ec;
    fs::remove_all(scratch, ec);
    return total <= 10'000'000 && playing ? 0 : 1;
}
