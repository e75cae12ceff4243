// orrivale-synth-check <dir> [<dir2>] [--reference <wavdir>]: checks the rendered sounds: every
// file the game loads is present, is a well-formed 16-bit PCM WAV or Ogg Vorbis file, has a
// sensible length, peaks below -1 dBFS without being silent, and starts and ends at rest. With
// a second folder the two renders must be byte-identical (the synthesiser is deterministic);
// with a folder of all-WAV renders every Ogg file must decode to exactly its render's frames
// and stay close to its waveform. Prints level figures for each file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef ORRIVALE_SYNTH_OGG
#include <vorbis/vorbisfile.h>
#endif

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

struct Pcm {
    uint32_t channels = 0, rate = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads a 16-bit PCM RIFF/WAVE file; an empty string when it is well formed, else the reason.
std::string ReadWav(const std::string& path, Pcm& pcm) {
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
    if (dataAt == 0 || dataBytes == 0 || dataBytes % (channels * 2) != 0) return "bad data chunk";
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.samples.resize(dataBytes / 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(Le(b, dataAt + i * 2, 2));
    return {};
}

// Decodes an Ogg Vorbis file whole.
std::string ReadOgg(const std::string& path, Pcm& pcm) {
#ifndef ORRIVALE_SYNTH_OGG
    (void)path;
    (void)pcm;
    return "built without Ogg Vorbis";
#else
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return "not an Ogg Vorbis file";
    const vorbis_info* vi = ov_info(&vf, -1);
    pcm.channels = static_cast<uint32_t>(vi->channels);
    pcm.rate = static_cast<uint32_t>(vi->rate);
    std::vector<char> buf(16384);
    int section = 0;
    std::string why;
    for (;;) {
        const long got = ov_read(&vf, buf.data(), int(buf.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            why = "decoding error";
            break;
        }
        for (long i = 0; i + 1 < got; i += 2)
            pcm.samples.push_back(static_cast<int16_t>(
                static_cast<uint16_t>(static_cast<uint8_t>(buf[size_t(i)])) |
                static_cast<uint16_t>(static_cast<uint8_t>(buf[size_t(i) + 1]) << 8)));
    }
    ov_clear(&vf);
    if (why.empty() && pcm.samples.empty()) why = "no audio";
    return why;
#endif
}

// The file the game would load for a name: the WAV first, then the Ogg.
std::string Find(const std::string& dir, const char* name) {
    for (const char* ext : {".wav", ".ogg"}) {
        const std::string p = dir + "/" + name + ext;
        if (std::ifstream(p).good()) return p;
    }
    return dir + "/" + name + ".wav";
}

std::string Read(const std::string& path, Pcm& pcm) {
    return path.ends_with(".ogg") ? ReadOgg(path, pcm) : ReadWav(path, pcm);
}

// Returns an empty string when the sound passes, else the reason.
std::string Check(const std::string& path, const Expect& e, const Pcm& pcm) {
    const uint32_t channels = pcm.channels, rate = pcm.rate;
    if (channels != 1 && channels != 2) return "not mono or stereo";
    if (rate != 44100 && rate != 22050) return "unexpected sample rate";
    const size_t samples = pcm.samples.size();
    const double seconds = static_cast<double>(pcm.frames()) / rate;
    double peak = 0.0, sum2 = 0.0, sum = 0.0;
    for (int16_t v : pcm.samples) {
        const double s = v / 32768.0;
        peak = std::max(peak, std::fabs(s));
        sum2 += s * s;
        sum += s;
    }
    const double peakDb = 20.0 * std::log10(std::max(peak, 1e-9));
    const double rmsDb = 10.0 * std::log10(std::max(sum2 / samples, 1e-18));
    std::printf("  %-26s %s %s %5u Hz %7.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", e.name,
                path.ends_with(".ogg") ? "ogg" : "wav", channels == 1 ? "mono  " : "stereo", rate,
                seconds, peakDb, rmsDb);
    if (seconds < e.minSeconds || seconds > e.maxSeconds) return "length out of range";
    if (peakDb > -1.0) return "peak above -1 dBFS";
    if (peakDb < -12.0 || rmsDb < -40.0) return "too quiet";
    if (std::fabs(sum / samples) > 0.01) return "DC offset";
    // Faded ends: the first and last frames sit at (almost) zero, so nothing clicks. Vorbis
    // smears a little of an effect's attack into its first samples; up to -30 dBFS that step
    // is masked by the attack a few milliseconds later. Music, which repeats, and every tail
    // stay at the strict limit.
    const bool attackSmear = path.ends_with(".ogg") && e.maxSeconds < 10.0;
    const int firstLimit = attackSmear ? 1024 : 64;
    for (uint32_t c = 0; c < channels; ++c) {
        const int first = pcm.samples[c];
        const int last = pcm.samples[samples - channels + c];
        if (std::abs(first) > firstLimit || std::abs(last) > 64)
            return "does not start or end at rest (" + std::to_string(first) + ", " +
                   std::to_string(last) + ")";
    }
    return {};
}

// An encoded clip against its PCM render: the same frames exactly (no padding, so the music
// repeats without a gap) and a waveform close to the original.
std::string Compare(const Pcm& coded, const Pcm& ref) {
    if (coded.channels != ref.channels || coded.rate != ref.rate) return "format differs";
    if (coded.frames() != ref.frames())
        return "decodes to " + std::to_string(coded.frames()) + " frames, rendered " +
               std::to_string(ref.frames());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < ref.samples.size(); ++i) {
        const double r = ref.samples[i], d = double(coded.samples[i]) - r;
        signal += r * r;
        noise += d * d;
    }
    const double snr = 10.0 * std::log10(std::max(signal, 1.0) / std::max(noise, 1.0));
    std::printf("  %28s signal/noise against the render %.1f dB\n", "", snr);
    if (snr < 10.0) return "waveform far from the render";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> dirs;
    std::string reference;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--reference" && i + 1 < argc)
            reference = argv[++i];
        else
            dirs.push_back(a);
    }
    if (dirs.empty() || dirs.size() > 2) {
        std::fprintf(stderr, "usage: orrivale-synth-check <dir> [<dir2>] [--reference <wavdir>]\n");
        return 2;
    }
    int failures = 0;
    auto fail = [&](const std::string& what, const std::string& why) {
        std::printf("FAIL %s: %s\n", what.c_str(), why.c_str());
        ++failures;
    };
    for (const Expect& e : kFiles) {
        const std::string path = Find(dirs[0], e.name);
        Pcm pcm;
        std::string why = Read(path, pcm);
        if (why.empty()) why = Check(path, e, pcm);
        if (!why.empty()) fail(path, why);
        if (dirs.size() == 2 && ReadAll(path) != ReadAll(Find(dirs[1], e.name)))
            fail(e.name, "differs between the two renders");
        if (!reference.empty() && why.empty() && path.ends_with(".ogg")) {
            Pcm ref;
            why = ReadWav(reference + "/" + e.name + ".wav", ref);
            if (why.empty()) why = Compare(pcm, ref);
            if (!why.empty()) fail(path, why);
        }
    }
    std::printf("%s: %d problem(s)\n", failures ? "FAILED" : "OK", failures);
    return failures ? 1 : 0;
}
