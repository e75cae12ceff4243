// orrivale-synth-check <dir> [<dir2>]: checks the rendered sounds: every file the game loads is
// present, is a well-formed 16-bit PCM WAV, has a sensible length, peaks below -1 dBFS without
// being silent, and starts and ends at rest. With a second folder the two renders must be
// byte-identical (the synthesiser is deterministic). Prints level figures for each file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
};

// The effect file names as the game loads them (case-sensitive), then the music.
const Expect kFiles[] = {
    {"result", 0.5, 3.0},
    {"new_record", 0.5, 1.8},
    {"button", 0.03, 0.4},
    {"grip", 0.03, 0.4},
    {"put_block", 0.1, 0.8},
    {"put_miss", 0.1, 0.8},
    {"line_remove", 0.3, 2.0},
    {"line_remove_effect", 0.5, 2.5},
    {"perfect", 1.0, 3.5},
    {"Combo1", 0.3, 1.5},
    {"Combo2", 0.3, 1.5},
    {"Combo3", 0.3, 1.5},
    {"Combo4", 0.3, 1.5},
    {"Combo5", 0.3, 1.5},
    {"Combo6", 0.3, 1.5},
    {"Combo7", 0.3, 1.5},
    {"Combo8", 0.3, 1.5},
    {"edge", 0.3, 2.0},
    {"death", 0.5, 3.0},
    {"gameover", 1.0, 4.0},
    {"constellation_completion", 1.0, 4.0},
    {"get_star", 0.2, 1.5},
    {"get_coin", 0.1, 0.6},
    {"new_block", 0.3, 2.0},
    {"bgm", 60.0, 120.0},
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns an empty string when the file passes, else the reason.
std::string Check(const std::string& path, const Expect& e) {
    const std::vector<uint8_t> b = ReadAll(path);
    if (b.empty()) return "missing or empty";
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return "not a RIFF/WAVE file";
    if (Le(b, 4, 4) + 8 != b.size()) return "RIFF size does not match the file";
    // Walk the chunks: fmt first, then data.
    size_t at = 12;
    uint32_t channels = 0, rate = 0, bits = 0, format = 0;
    size_t dataAt = 0, dataBytes = 0;
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const uint32_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return "chunk " + id + " runs past the end";
        if (id == "fmt ") {
            if (size < 16) return "short fmt chunk";
            format = Le(b, at + 8, 2);
            channels = Le(b, at + 10, 2);
            rate = Le(b, at + 12, 4);
            const uint32_t byteRate = Le(b, at + 16, 4);
            const uint32_t align = Le(b, at + 20, 2);
            bits = Le(b, at + 22, 2);
            if (align != channels * bits / 8 || byteRate != rate * align)
                return "inconsistent fmt chunk";
        } else if (id == "data") {
            dataAt = at + 8;
            dataBytes = size;
        }
        at += 8 + size + (size & 1);
    }
    if (format != 1 || bits != 16) return "not 16-bit PCM";
    if (channels != 1 && channels != 2) return "not mono or stereo";
    if (rate != 44100 && rate != 22050) return "unexpected sample rate";
    if (dataAt == 0 || dataBytes == 0 || dataBytes % (channels * 2) != 0) return "bad data chunk";

    const size_t samples = dataBytes / 2;
    const double seconds = static_cast<double>(samples / channels) / rate;
    double peak = 0.0, sum2 = 0.0, sum = 0.0;
    for (size_t i = 0; i < samples; ++i) {
        const double s = static_cast<int16_t>(Le(b, dataAt + i * 2, 2)) / 32768.0;
        peak = std::max(peak, std::fabs(s));
        sum2 += s * s;
        sum += s;
    }
    const double peakDb = 20.0 * std::log10(std::max(peak, 1e-9));
    const double rmsDb = 10.0 * std::log10(std::max(sum2 / samples, 1e-18));
    std::printf("  %-26s %s %5u Hz %7.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", e.name,
                channels == 1 ? "mono  " : "stereo", rate, seconds, peakDb, rmsDb);
    if (seconds < e.minSeconds || seconds > e.maxSeconds) return "length out of range";
    if (peakDb > -1.0) return "peak above -1 dBFS";
    if (peakDb < -12.0 || rmsDb < -40.0) return "too quiet";
    if (std::fabs(sum / samples) > 0.01) return "DC offset";
    // Faded ends: the first and last frames sit at (almost) zero, so nothing clicks.
    for (uint32_t c = 0; c < channels; ++c) {
        const auto first = static_cast<int16_t>(Le(b, dataAt + c * 2, 2));
        const auto last = static_cast<int16_t>(Le(b, dataAt + dataBytes - (channels - c) * 2, 2));
        if (std::abs(first) > 64 || std::abs(last) > 64) return "does not start or end at rest";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: orrivale-synth-check <dir> [<dir2>]\n");
        return 2;
    }
    const std::string dir = argv[1];
    int failures = 0;
    for (const Expect& e : kFiles) {
        const std::string path = dir + "/" + e.name + ".wav";
        const std::string why = Check(path, e);
        if (!why.empty()) {
            std::printf("FAIL %s: %s\n", path.c_str(), why.c_str());
            ++failures;
        }
        if (argc == 3 && ReadAll(path) != ReadAll(std::string(argv[2]) + "/" + e.name + ".wav")) {
            std::printf("FAIL %s: differs between the two renders\n", e.name);
            ++failures;
        }
    }
    std::printf("%s: %d problem(s)\n", failures ? "FAILED" : "OK", failures);
    return failures ? 1 : 0;
}
