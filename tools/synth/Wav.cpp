/*
 * Builds a complete WAV image in memory, a 44-byte header followed by 16-bit samples, and then
 * writes it to disk in one call.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "Track.h"

namespace {

// RIFF numbers are little-endian, low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Copies exactly four characters without the terminator, so tag must have at least four.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

}  // namespace

bool Wav::Write(const std::string& path, const Track& track) {
    const uint32_t channels = static_cast<uint32_t>(track.channels());
    const uint32_t rate = Track::kRate;
    const uint32_t dataBytes = static_cast<uint32_t>(track.data().size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second: 44100 * 1 * 2 = 88200 for mono. The next field is the size of one frame.
    Put32(b, rate * channels * 2);
    Put16(b, channels * 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float s : track.data()) {
        // Scaling by 32767 keeps both extremes within int16_t: 1.0 gives 32767 and -1.0 gives
        // -32767.
        const double v = std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0;
        const auto q = static_cast<int16_t>(std::lround(v));
        Put16(b, static_cast<uint16_t>(q));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}
