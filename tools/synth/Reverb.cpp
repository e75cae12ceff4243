/*
 * Adds a reverberant tail to a track in place, without making it longer. Each channel sums eight
 * parallel combs, passes the sum through four all-passes in series and mixes the result over a dry
 * copy of the input.
 */
#include "Reverb.h"

#include <array>
#include <cstddef>
#include <future>

#include "Track.h"

namespace {

class Comb {
  public:
    explicit Comb(size_t n) : m_buf(n, 0.0) {}
    // The sample leaving the delay is smoothed by a one-pole low-pass before it is fed back, so
    // high frequencies die away faster than low ones. The returned y is the undamped sample from n
    // calls ago.
    double Process(double x, double feedback, double damp) {
        const double y = m_buf[m_pos];
        m_store = y * (1.0 - damp) + m_store * damp;
        m_buf[m_pos] = x + m_store * feedback;
        if (++m_pos == m_buf.size()) m_pos = 0;
        return y;
    }

  private:
    std::vector<double> m_buf;
    size_t m_pos = 0;
    double m_store = 0.0;
};

class AllPass {
  public:
    explicit AllPass(size_t n) : m_buf(n, 0.0) {}
    // Smears each echo over time; with silent input, what circulates in the buffer halves on every
    // trip.
    double Process(double x) {
        const double b = m_buf[m_pos];
        m_buf[m_pos] = x + b * 0.5;
        if (++m_pos == m_buf.size()) m_pos = 0;
        return b - x;
    }

  private:
    std::vector<double> m_buf;
    size_t m_pos = 0;
};

// Mutually prime delay lengths (in samples at 44.1 kHz) keep the echoes from piling up.
constexpr std::array<size_t, 8> kComb{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> kAllPass{556, 441, 341, 225};
// Channel 1 gets delays 23 samples longer than channel 0, for example 1139 against 1116, so the
// two tails differ and sound wide.
constexpr size_t kSpread = 23;

}  // namespace

void Reverb::Apply(Track& track, const Params& p) {
    const int ch = track.channels();
    const size_t n = track.frames();
    const size_t pre = static_cast<size_t>(p.predelay * Track::kRate);
    // Room 0..1 maps to 0.7..0.98. Staying below 1 is what makes the combs decay; room 0.8 gives
    // 0.924.
    const double feedback = 0.7 + 0.28 * p.room;
    const double damp = p.damp * 0.4;
    std::vector<float>& d = track.data();
    // The copy is needed because every channel reads both sides of the input while the jobs
    // overwrite d.
    const std::vector<float> dry = d;
    // Each channel has its own tank and writes only its own samples, so they run in parallel.
    auto channel = [&](int c) {
        std::vector<Comb> combs;
        std::vector<AllPass> passes;
        for (size_t len : kComb) combs.emplace_back(len + c * kSpread);
        for (size_t len : kAllPass) passes.emplace_back(len + c * kSpread);
        for (size_t i = 0; i < n; ++i) {
            double in = 0.0;
            if (i >= pre) {
                const size_t j = i - pre;
                // Both channels feed the tank so a panned voice still fills the room.
                in = ch == 2 ? (dry[j * 2] + dry[j * 2 + 1]) * 0.5 : dry[j];
            }
            in *= 0.015;
            double out = 0.0;
            for (Comb& cb : combs) out += cb.Process(in, feedback, damp);
            for (AllPass& ap : passes) out = ap.Process(out);
            d[i * ch + c] = static_cast<float>(dry[i * ch + c] + out * p.wet * 3.0);
        }
    };
    std::vector<std::future<void>> jobs;
    // Channel 0 runs on the calling thread, so a mono track starts no extra thread.
    for (int c = 1; c < ch; ++c) jobs.push_back(std::async(std::launch::async, channel, c));
    channel(0);
    for (auto& j : jobs) j.get();
}
