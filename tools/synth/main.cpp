// orrivale-synth <outdir>: renders the game's sound effects and music as WAV files.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include "Music.h"
#include "SoundEffects.h"
#include "Wav.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orrivale-synth <outdir>\n");
        return 2;
    }
    const auto begin = std::chrono::steady_clock::now();
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "orrivale-synth: cannot create %s: %s\n", argv[1],
                     ec.message().c_str());
        return 1;
    }
    int written = 0;
    auto write = [&](const std::string& name, const Track& t) {
        const std::string path = (dir / (name + ".wav")).string();
        if (!Wav::Write(path, t)) {
            std::fprintf(stderr, "orrivale-synth: cannot write %s\n", path.c_str());
            return false;
        }
        ++written;
        return true;
    };
    // The music is the longest job; start it first and render the effects meanwhile.
    auto music = std::async(std::launch::async, Music::Render);
    bool ok = true;
    for (const SoundEffects::Clip& c : SoundEffects::RenderAll()) ok = write(c.name, c.track) && ok;
    ok = write(Music::kName, music.get()) && ok;
    if (!ok) return 1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("orrivale-synth: %d files in %.0f ms\n", written, ms);
    return 0;
}
