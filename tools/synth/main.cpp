// orrivale-synth [--wav] <outdir>: renders the game's sound effects and music. The music and
// the longer effects are written as Ogg Vorbis, the short rapid-fire effects as WAV (no decode
// cost, and Vorbis would save little on them); --wav writes everything as WAV, the reference
// the encoded files are checked against.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include "Music.h"
#include "Ogg.h"
#include "SoundEffects.h"
#include "Wav.h"

namespace {
// Clips at least this long are encoded; shorter ones stay PCM.
constexpr double kOggFromSeconds = 0.5;
constexpr float kMusicQuality = 0.2f;
constexpr float kEffectQuality = 0.3f;
}  // namespace

int main(int argc, char** argv) {
    const bool allWav = argc == 3 && std::string(argv[1]) == "--wav";
    if (argc != 2 && !allWav) {
        std::fprintf(stderr, "usage: orrivale-synth [--wav] <outdir>\n");
        return 2;
    }
    const auto begin = std::chrono::steady_clock::now();
    const std::filesystem::path dir(argv[argc - 1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "orrivale-synth: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    int written = 0;
    auto write = [&](const std::string& name, const Track& t, float quality) {
#ifdef ORRIVALE_SYNTH_OGG
        const bool ogg = !allWav && t.seconds() >= kOggFromSeconds;
#else
        const bool ogg = false;
        (void)quality;
#endif
        const std::string path = (dir / (name + (ogg ? ".ogg" : ".wav"))).string();
        // The game looks for .wav before .ogg: a file left from an older render must go.
        std::filesystem::remove(dir / (name + (ogg ? ".wav" : ".ogg")), ec);
#ifdef ORRIVALE_SYNTH_OGG
        const bool saved = ogg ? Ogg::Write(path, t, quality) : Wav::Write(path, t);
#else
        const bool saved = Wav::Write(path, t);
#endif
        if (!saved) {
            std::fprintf(stderr, "orrivale-synth: cannot write %s\n", path.c_str());
            return false;
        }
        ++written;
        return true;
    };
    // The music is the longest job; start it first and render the effects meanwhile.
    auto music = std::async(std::launch::async, Music::Render);
    bool ok = true;
    for (const SoundEffects::Clip& c : SoundEffects::RenderAll())
        ok = write(c.name, c.track, kEffectQuality) && ok;
    ok = write(Music::kName, music.get(), kMusicQuality) && ok;
    if (!ok) return 1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("orrivale-synth: %d files in %.0f ms\n", written, ms);
    return 0;
}
