#include "Music.h"

#include <array>
#include <future>
#include <vector>

#include "Instruments.h"
#include "Reverb.h"

namespace {

using I = Instruments;

constexpr double kBeat = 60.0 / 72.0;
constexpr double kBar = 4.0 * kBeat;
constexpr double kLead = 0.3;  // silence before the first note

struct Chord {
    int bass;
    std::array<int, 4> pad;
};

// Voicings kept in one register so the pad moves by small steps.
constexpr Chord kDmaj9{38, {54, 57, 61, 64}};
constexpr Chord kBm7{47, {54, 57, 62, 66}};
constexpr Chord kGmaj7{43, {54, 59, 62, 66}};
constexpr Chord kA6sus{45, {52, 57, 62, 66}};
constexpr Chord kFsm7{42, {52, 57, 61, 64}};
constexpr Chord kAsus{45, {52, 57, 62, 64}};
constexpr Chord kAoverG{43, {52, 57, 61, 64}};
constexpr Chord kEm7{40, {55, 59, 62, 66}};
constexpr Chord kA7sus{45, {55, 57, 62, 64}};
constexpr Chord kDmaj7{38, {54, 57, 61, 66}};
constexpr Chord kD69{38, {54, 59, 64, 66}};

// A (8 bars), B (8), A' (8), ending (2).
const std::array<Chord, 26> kChords{kDmaj9, kBm7,   kGmaj7,  kA6sus, kDmaj9, kFsm7,  kGmaj7,
                                    kAsus,  kGmaj7, kAoverG, kFsm7,  kBm7,   kEm7,   kA7sus,
                                    kDmaj7, kD69,   kDmaj9,  kBm7,   kGmaj7, kA6sus, kDmaj9,
                                    kFsm7,  kGmaj7, kA7sus,  kGmaj7, kDmaj9};

struct Note {
    int bar;
    double beat, beats;
    int midi;
};

// The tune keeps to the D major pentatonic apart from a passing G.
const std::vector<Note>& Melody() {
    static const std::vector<Note> notes = [] {
        const std::vector<std::vector<std::array<double, 3>>> a{
            {{0, 1.5, 69}, {1.5, 0.5, 71}, {2, 2, 74}},
            {{0, 1.5, 71}, {1.5, 0.5, 69}, {2, 2, 66}},
            {{0, 1, 64}, {1, 1, 66}, {2, 1.5, 71}, {3.5, 0.5, 69}},
            {{0, 3, 69}},
            {{0, 1.5, 74}, {1.5, 0.5, 76}, {2, 1, 78}, {3, 1, 76}},
            {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 2, 69}},
            {{0, 1, 71}, {1, 1, 74}, {2, 1, 71}, {3, 1, 66}},
        };
        const std::vector<std::vector<std::array<double, 3>>> b{
            {{0, 0.5, 71}, {0.5, 0.5, 74}, {1, 2, 78}, {3, 1, 76}},
            {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 2, 76}},
            {{0, 0.5, 69}, {0.5, 0.5, 71}, {1, 2, 76}, {3, 1, 74}},
            {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 2, 71}},
            {{0, 1, 71}, {1, 1, 74}, {2, 1, 79}, {3, 1, 78}},
            {{0, 2, 76}, {2, 1, 74}, {3, 1, 71}},
            {{0, 1.5, 69}, {1.5, 0.5, 71}, {2, 2, 74}},
            {{0, 4, 74}},
        };
        std::vector<Note> out;
        auto put = [&out](int bar, const std::vector<std::array<double, 3>>& ns) {
            for (const auto& n : ns) out.push_back({bar, n[0], n[1], static_cast<int>(n[2])});
        };
        for (int i = 0; i < 7; ++i) put(i, a[i]);
        put(7, {{0, 1.5, 66}, {1.5, 0.5, 64}, {2, 2, 64}});
        for (int i = 0; i < 8; ++i) put(8 + i, b[i]);
        for (int i = 0; i < 7; ++i) put(16 + i, a[i]);
        put(23, {{0, 1.5, 71}, {1.5, 0.5, 69}, {2, 2, 76}});
        put(24, {{0, 1, 71}, {1, 1, 69}, {2, 2, 66}});
        put(25, {{0, 4, 74}});
        return out;
    }();
    return notes;
}

double At(int bar, double beat) {
    return kLead + bar * kBar + beat * kBeat;
}

void PadBars(Track& t, int from, int to) {
    for (int bar = from; bar < to; ++bar) {
        const bool last = bar + 1 == static_cast<int>(kChords.size());
        // Chords overlap by their release, so the pad never gaps between bars.
        const double dur = last ? kBar + 1.0 : kBar;
        const double release = last ? 3.5 : 1.6;
        for (size_t v = 0; v < 4; ++v) {
            const double pan = (static_cast<double>(v) - 1.5) * 0.25;
            I::Pad(t, At(bar, 0), dur, I::Hz(kChords[bar].pad[v]), 0.075, 1.1, release, pan, 0.5);
        }
    }
}

// The pad is the heaviest layer, so it renders as two halves.
void PadsEarly(Track& t) {
    PadBars(t, 0, 13);
}
void PadsLate(Track& t) {
    PadBars(t, 13, static_cast<int>(kChords.size()));
}

void Bass(Track& t) {
    for (int bar = 0; bar < static_cast<int>(kChords.size()); ++bar) {
        const double f = I::Hz(kChords[bar].bass);
        const bool busy = bar >= 8 && bar < 24;  // the middle sections move in halves
        if (busy) {
            I::Bass(t, At(bar, 0), 1.8 * kBeat, f, 0.14);
            I::Bass(t, At(bar, 2), 1.8 * kBeat, f, 0.12);
        } else {
            I::Bass(t, At(bar, 0), 3.7 * kBeat, f, 0.14);
        }
    }
}

void Lead(Track& t) {
    for (const Note& n : Melody()) {
        const double start = At(n.bar, n.beat);
        const double dur = n.beats * kBeat * 0.92;
        I::EPiano(t, start, dur, I::Hz(n.midi), 0.24, 0.1);
        // In the return of the theme a soft bell doubles the tune an octave up.
        if (n.bar >= 16) I::Bell(t, start, I::Hz(n.midi + 12), 0.035, 0.6, 0.25, 0.4);
    }
}

void Arpeggio(Track& t) {
    constexpr std::array<int, 8> kPattern{0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 4; bar < 25; ++bar) {
        // Sparse at first (quarters), flowing in the middle sections (eighths).
        const bool eighths = bar >= 8 && bar < 24;
        const int steps = eighths ? 8 : 4;
        for (int s = 0; s < steps; ++s) {
            const int idx = kPattern[(s * (eighths ? 1 : 2)) % 8];
            const double beat = s * (eighths ? 0.5 : 1.0);
            const double pan = (s % 2 == 0) ? -0.35 : 0.35;
            const double amp = (eighths ? 0.05 : 0.04) * (s == 0 ? 1.2 : 1.0);
            I::Pluck(t, At(bar, beat), I::Hz(kChords[bar].pad[idx] + 12), amp, 0.7, pan);
        }
    }
}

void Sparkles(Track& t) {
    // An occasional twinkle at a phrase start.
    for (int bar : {8, 12, 16, 20, 25})
        I::Shimmer(t, At(bar, 0), 1.2, 5, 2500, 7000, 0.025, 100 + bar, true);
    for (int n : {86, 90, 93}) I::Bell(t, At(25, 0), I::Hz(n), 0.05, 2.0, 0.0, 0.5);
}

}  // namespace

Track Music::Render() {
    const double length = At(static_cast<int>(kChords.size()), 0) + 4.5;
    // The layers render side by side and are summed in a fixed order, so the result does not
    // depend on which thread finishes first.
    auto layer = [length](void (*draw)(Track&), void (*more)(Track&)) {
        Track part(length, 2);
        draw(part);
        if (more) more(part);
        return part;
    };
    auto early = std::async(std::launch::async, layer, PadsEarly, nullptr);
    auto late = std::async(std::launch::async, layer, PadsLate, nullptr);
    auto lead = std::async(std::launch::async, layer, Lead, Bass);
    auto arp = std::async(std::launch::async, layer, Arpeggio, Sparkles);
    Track t = early.get();
    for (Track part : {late.get(), lead.get(), arp.get()})
        for (size_t i = 0; i < t.data().size(); ++i) t.data()[i] += part.data()[i];
    Reverb::Apply(t, {.wet = 0.3, .room = 0.88, .damp = 0.5, .predelay = 0.02});
    t.Fade(0.4, 3.0);
    t.Normalise(-1.5);
    return t;
}
