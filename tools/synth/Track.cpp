/*
 * Allocates a silent sample buffer and provides level measurement, normalising and end fades over
 * it.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

// Rounds up, so a fractional last frame is kept; a sample count is frames times channels.
Track::Track(double seconds, int channels)
    : m_channels(channels),
      m_frames(static_cast<size_t>(std::ceil(seconds * kRate))),
      m_data(m_frames * static_cast<size_t>(channels), 0.0f) {}

double Track::Peak() const {
    double p = 0.0;
    for (float s : m_data) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

double Track::Rms() const {
    if (m_data.empty()) return 0.0;
    double sum = 0.0;
    for (float s : m_data) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(m_data.size()));
}

void Track::Normalise(double peakDb) {
    const double peak = Peak();
    // A silent track stays as it is, which also avoids dividing by zero.
    if (peak <= 0.0) return;
    // Decibels become a linear amplitude: -1.5 dB is about 0.841, so a peak of 0.5 gives a gain of
    // about 1.68.
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& s : m_data) s = static_cast<float>(s * gain);
}

void Track::Fade(double inSeconds, double outSeconds) {
    const size_t n = frames();
    // A ramp is cut to the track's length. Where the two ramps overlap, both gains apply.
    const size_t in = std::min(n, static_cast<size_t>(inSeconds * kRate));
    const size_t out = std::min(n, static_cast<size_t>(outSeconds * kRate));
    for (size_t i = 0; i < in; ++i) {
        // The first frame gets gain 0. A ramp of zero frames skips the loop, so in is never a zero
        // divisor here.
        const float g = static_cast<float>(i) / static_cast<float>(in);
        for (int c = 0; c < m_channels; ++c) m_data[i * m_channels + c] *= g;
    }
    for (size_t i = 0; i < out; ++i) {
        // The last frame lands exactly on zero.
        const float g = static_cast<float>(i) / static_cast<float>(out);
        const size_t f = n - 1 - i;
        for (int c = 0; c < m_channels; ++c) m_data[f * m_channels + c] *= g;
    }
}
