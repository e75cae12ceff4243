/*
 * Computes notes sample by sample and mixes them into a Track. Bell, Glass, Coin, Marimba and
 * Pluck are tables of partials handed to Struck, which lets them die away on their own. EPiano,
 * Pad, Horn and Bass hold for a duration and then add a release, while Sweep and Noise fit inside
 * their duration. Shimmer scatters many short Bell notes. Each sample loop stops at the end of the
 * track, so a late note is cut off there.
 */
#include "Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Rng.h"
#include "Svf.h"
#include "Track.h"
#include "Wavetable.h"

namespace {

constexpr double kSilent = 1e-3;  // -60 dB under the note: a decaying voice stops here
// A partial above half the sample rate would fold back as a false lower pitch, so Struck drops
// those above 45 percent of it.
constexpr double kNyquistGuard = Track::kRate * 0.45;

// All three are factors applied to the note's own frequency, amplitude and decay time.
struct Partial {
    double ratio, amp, decay;
};

struct Gains {
    double l, r;
};

// Maps pan to an angle from 0 to a quarter circle, so the squared gains add up to 1 and loudness
// stays even across the field. Centre gives about 0.707 on each side. Pan beyond the ends is
// clamped, which Pad can need when its spread is added.
Gains PanGains(double pan) {
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * std::numbers::pi;
    return {std::cos(a), std::sin(a)};
}

// Negative times become frame 0, since a negative double cannot be converted to size_t. Fractions
// of a frame are dropped.
size_t FrameOf(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * Track::kRate);
}

// Smooth S-shaped ramp from 0 to 1 over `len` seconds (zero slope at both ends).
double Ramp(double t, double len) {
    // Also catches a zero length before the division, giving a ramp that is already complete.
    if (t >= len) return 1.0;
    const double u = t / len;
    return u * u * (3.0 - 2.0 * u);
}

// On a mono track the pan gains are skipped, so a centred note is not lowered to 0.707 of its
// level.
void Emit(Track& t, size_t frame, double v, const Gains& g) {
    if (t.channels() == 1)
        t.AddStereo(frame, v, v);
    else
        t.AddStereo(frame, v * g.l, v * g.r);
}

// Adds each partial as a separate decaying sine, one full pass over the track per partial.
template <size_t N>
void Struck(Track& t, double start, double freq, double amp, double decay, double pan,
            const std::array<Partial, N>& partials, double attack, double brightness) {
    const Gains g = PanGains(pan);
    const size_t f0 = FrameOf(start);
    const Wavetable& sine = Wavetable::Sine();
    for (const Partial& p : partials) {
        const double f = freq * p.ratio;
        if (f > kNyquistGuard) continue;
        // Brightness scales the overtones only; the fundamental keeps its level.
        const double a = amp * p.amp * (p.ratio > 1.0 ? brightness : 1.0);
        const double tau = decay * p.decay;
        // Per-frame factor that brings the envelope to 1/e after tau seconds. It reaches kSilent
        // after about 6.9 tau, so a tau of 0.11 s sounds for about 0.76 s.
        const double k = std::exp(-1.0 / (tau * Track::kRate));
        const double inc = f / Track::kRate;
        const size_t rampEnd = FrameOf(attack);
        double env = 1.0;
        double phase = 0.0;
        for (size_t i = 0; f0 + i < t.frames() && env >= kSilent; ++i) {
            const double ramp =
                i < rampEnd ? Ramp(static_cast<double>(i), static_cast<double>(rampEnd)) : 1.0;
            Emit(t, f0 + i, a * env * ramp * sine.At(phase), g);
            env *= k;
            phase += inc;
            // One subtraction is enough, because the guard above keeps the increment at or below
            // 0.45.
            if (phase >= 1.0) phase -= 1.0;
        }
    }
}

}  // namespace

double Instruments::Hz(double midi) {
    // Twelve notes double the frequency, so note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

void Instruments::Bell(Track& t, double start, double freq, double amp, double decay, double pan,
                       double brightness) {
    // Each row is ratio, amplitude, decay. For a 440 Hz note with a decay of 1 s, the third row
    // adds 1214.4 Hz at 0.28 of the amplitude with a decay of 0.42 s.
    static constexpr std::array<Partial, 6> kBell{{{1.0, 1.0, 1.0},
                                                   {2.0, 0.42, 0.6},
                                                   {2.76, 0.28, 0.42},
                                                   {4.07, 0.14, 0.3},
                                                   {5.40, 0.08, 0.22},
                                                   {8.93, 0.04, 0.12}}};
    Struck(t, start, freq, amp, decay, pan, kBell, 0.0015, brightness);
}

void Instruments::Glass(Track& t, double start, double freq, double amp, double decay, double pan) {
    static constexpr std::array<Partial, 4> kGlass{
        {{1.0, 1.0, 1.0}, {2.32, 0.45, 0.7}, {4.25, 0.22, 0.45}, {6.63, 0.1, 0.3}}};
    Struck(t, start, freq, amp, decay, pan, kGlass, 0.002, 1.0);
}

void Instruments::Coin(Track& t, double start, double freq, double amp, double pan) {
    static constexpr std::array<Partial, 4> kCoin{
        {{1.0, 1.0, 1.0}, {2.41, 0.32, 0.55}, {3.93, 0.18, 0.35}, {5.81, 0.08, 0.25}}};
    Struck(t, start, freq, amp, 0.11, pan, kCoin, 0.001, 1.0);
}

// The knock comes from the top partial, whose decay is only 0.09 of 0.22 s, about 20 ms.
void Instruments::Marimba(Track& t, double start, double freq, double amp, double pan) {
    static constexpr std::array<Partial, 3> kBar{
        {{1.0, 1.0, 1.0}, {3.93, 0.28, 0.22}, {9.2, 0.06, 0.09}}};
    Struck(t, start, freq, amp, 0.22, pan, kBar, 0.002, 1.0);
}

void Instruments::Pluck(Track& t, double start, double freq, double amp, double decay, double pan) {
    static constexpr std::array<Partial, 3> kTine{
        {{1.0, 1.0, 1.0}, {3.0, 0.12, 0.35}, {5.96, 0.05, 0.18}}};
    Struck(t, start, freq, amp, decay, pan, kTine, 0.003, 1.0);
}

void Instruments::EPiano(Track& t, double start, double dur, double freq, double amp, double pan) {
    const Gains g = PanGains(pan);
    const size_t f0 = FrameOf(start);
    const Wavetable& sine = Wavetable::Sine();
    const double release = 0.35;
    // The release is added after dur, so the note sounds 0.35 s longer than asked.
    const size_t n = FrameOf(dur + release);
    for (size_t i = 0; i < n && f0 + i < t.frames(); ++i) {
        const double time = static_cast<double>(i) / Track::kRate;
        // The modulation index falls fast: a bright strike that mellows into a sine.
        const double index = 1.1 * std::exp(-time / 0.25) + 0.18;
        // The modulator runs at the note's own frequency. Phase is computed from time and not
        // wrapped here, so the table lookup must accept values above 1.
        const double mod = sine.At(freq * time) * index;
        double env = std::exp(-time / 1.6) * Ramp(time, 0.004);
        // Multiplying the release into the envelope, not replacing it, avoids a jump when the note
        // ends while still in its attack or decay.
        if (time > dur) env *= 1.0 - Ramp(time - dur, release);
        const double tine = 0.08 * std::exp(-time / 0.05) * sine.At(freq * 7.0 * time);
        // The index is in radians and the table phase in cycles, hence the division by two pi. At
        // the strike the index is 1.28, a swing of about 0.2 cycle.
        Emit(t, f0 + i, amp * env * (sine.At(freq * time + mod / (2 * std::numbers::pi)) + tine),
             g);
    }
}

void Instruments::Pad(Track& t, double start, double dur, double freq, double amp, double attack,
                      double release, double pan, double spread) {
    const Wavetable& shape = Wavetable::Pad();
    const Wavetable& sine = Wavetable::Sine();
    constexpr std::array<double, 3> kCents{-7.0, 0.0, 6.0};
    const size_t f0 = FrameOf(start);
    const size_t n = FrameOf(dur + release);
    for (size_t v = 0; v < kCents.size(); ++v) {
        // There are 1200 cents to an octave, so -7 cents turns 440 Hz into about 438.2 Hz. The
        // slow beating between the voices comes from these offsets.
        const double f = freq * std::pow(2.0, kCents[v] / 1200.0);
        // The voices sit at pan minus spread, pan, and pan plus spread.
        const Gains g = PanGains(pan + spread * (static_cast<double>(v) - 1.0));
        // Start each voice at its own phase so the three never line up into a click.
        const double phase0 = 0.31 * static_cast<double>(v);
        double trem = 1.0;
        const double inc = f / Track::kRate;
        double phase = phase0;
        for (size_t i = 0; i < n && f0 + i < t.frames(); ++i) {
            const double time = static_cast<double>(i) / Track::kRate;
            double env = Ramp(time, attack);
            if (time > dur) env *= 1.0 - Ramp(time - dur, release);
            // The slow tremolo only needs refreshing now and then.
            if ((i & 63) == 0)
                trem = 1.0 + 0.08 * sine.At(0.23 * time + 0.4 * static_cast<double>(v));
            Emit(t, f0 + i, amp / 3.0 * env * trem * shape.At(phase), g);
            phase += inc;
            if (phase >= 1.0) phase -= 1.0;
        }
    }
}

void Instruments::Horn(Track& t, double start, double dur, double freq, double amp, double pan) {
    const Gains g = PanGains(pan);
    const Wavetable& saw = Wavetable::Saw();
    const Wavetable& sine = Wavetable::Sine();
    const size_t f0 = FrameOf(start);
    const double release = 0.18;
    const size_t n = FrameOf(dur + release);
    Svf lp;
    double phase = 0.0;
    for (size_t i = 0; i < n && f0 + i < t.frames(); ++i) {
        const double time = static_cast<double>(i) / Track::kRate;
        // Starts towards full level and settles at 0.8 for the held part.
        double env = Ramp(time, 0.035) * (0.8 + 0.2 * std::exp(-time / 0.12));
        if (time > dur) env *= 1.0 - Ramp(time - dur, release);
        // Vibrato waits 0.15 s, then grows to 0.4 percent of the pitch by 0.35 s.
        const double vib =
            1.0 + 0.004 * Ramp(std::max(0.0, time - 0.15), 0.2) * sine.At(5.2 * time);
        // The pitch changes from frame to frame, so phase is accumulated; multiplying the current
        // pitch by time would make the phase jump.
        phase += freq * vib / Track::kRate;
        // True for frame 0, so the filter is set before its first sample. The cutoff follows the
        // envelope: for 440 Hz it is about 2112 Hz at the held level of 0.8, and it never exceeds
        // 9000 Hz.
        if ((i & 15) == 0) lp.Set(std::min(freq * (1.2 + 4.5 * env), 9000.0), 0.75);
        Emit(t, f0 + i, amp * env * lp.Process(saw.At(phase)).low, g);
    }
}

void Instruments::Bass(Track& t, double start, double dur, double freq, double amp) {
    // Built on the first call and reused by later ones.
    static const Wavetable kBass{1.0, 0.28, 0.08};
    const size_t f0 = FrameOf(start);
    const double release = 0.4;
    const size_t n = FrameOf(dur + release);
    for (size_t i = 0; i < n && f0 + i < t.frames(); ++i) {
        const double time = static_cast<double>(i) / Track::kRate;
        double env = Ramp(time, 0.03) * (0.65 + 0.35 * std::exp(-time / 0.5));
        if (time > dur) env *= 1.0 - Ramp(time - dur, release);
        const double v = amp * env * kBass.At(freq * time);
        t.AddStereo(f0 + i, v, v);
    }
}

void Instruments::Sweep(Track& t, double start, double dur, double f0Hz, double f1Hz, double amp,
                        double decay, const Wavetable& shape) {
    const size_t f0 = FrameOf(start);
    const size_t n = FrameOf(dur);
    double phase = 0.0;
    for (size_t i = 0; i < n && f0 + i < t.frames(); ++i) {
        const double time = static_cast<double>(i) / Track::kRate;
        const double u = time / dur;
        // Equal times give equal pitch ratios, so both frequencies must be positive. The glide
        // ends at 62.5 percent of dur: from 200 to 800 Hz it passes 400 Hz at 31.25 percent, then
        // holds 800.
        const double f = f0Hz * std::pow(f1Hz / f0Hz, std::min(1.0, u * 1.6));
        phase += f / Track::kRate;
        // Ramp in, decay, and a raised-cosine tail into the very end of the note.
        double env = Ramp(time, 0.002) * std::exp(-time / decay);
        // The fade starts at 70 percent of dur and reaches zero at its end, however slow the decay
        // is.
        env *= 1.0 - Ramp(std::max(0.0, time - dur * 0.7), dur * 0.3);
        const double v = amp * env * shape.At(phase);
        t.AddStereo(f0 + i, v, v);
    }
}

void Instruments::Noise(Track& t, double start, double dur, double f0Hz, double f1Hz, double q,
                        double amp, uint64_t seed) {
    Rng rng(seed);
    Svf bp;
    const size_t f0 = FrameOf(start);
    const size_t n = FrameOf(dur);
    for (size_t i = 0; i < n && f0 + i < t.frames(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n);
        // The centre is refreshed every eighth frame, starting with frame 0 so the filter is set
        // before use.
        if ((i & 7) == 0) bp.Set(f0Hz * std::pow(f1Hz / f0Hz, u), q);
        // The squared sine starts at zero, peaks halfway and returns towards zero, so no separate
        // attack or release is needed.
        const double s = std::sin(std::numbers::pi * u);
        const double v = amp * s * s * bp.Process(rng.Bipolar()).band;
        t.AddStereo(f0 + i, v, v);
    }
}

void Instruments::Shimmer(Track& t, double start, double dur, int grains, double fLo, double fHi,
                          double amp, uint64_t seed, bool rising) {
    Rng rng(seed);
    for (int k = 0; k < grains; ++k) {
        const double u = rng.Uniform(0.0, 1.0);
        // Grains start within dur, but their decay can ring on past it.
        const double when = start + dur * u;
        // Rising grains take their pitch from their place in time, with a little scatter.
        const double pos =
            rising ? std::clamp(u + rng.Uniform(-0.15, 0.15), 0.0, 1.0) : rng.Uniform(0.0, 1.0);
        // Interpolates by ratio, so the middle position between 2000 and 8000 Hz is 4000 Hz.
        const double f = fLo * std::pow(fHi / fLo, pos);
        const double a = amp * rng.Uniform(0.35, 1.0);
        // A mono track skips this draw, so later grains get different random values than on a
        // stereo track with the same seed.
        const double pan = t.channels() == 2 ? rng.Uniform(-0.7, 0.7) : 0.0;
        Bell(t, when, f, a, rng.Uniform(0.05, 0.16), pan, 0.5);
    }
}
