#pragma once
// The voices that effects and music are built from. Each one mixes a single note into a Track;
// times are in seconds, frequencies in Hz, pan from -1 (left) to 1 (right). Every voice starts
// with a short ramp so nothing clicks.
#include <cstdint>

class Track;
class Wavetable;

class Instruments {
  public:
    // Frequency of a MIDI note number (69 = A4 = 440 Hz).
    static double Hz(double midi);

    // Struck metal bar: inharmonic partials, the higher ones dying sooner.
    static void Bell(Track& t, double start, double freq, double amp, double decay,
                     double pan = 0.0, double brightness = 1.0);
    // Rubbed glass: fewer, wider-spaced partials, a purer ring.
    static void Glass(Track& t, double start, double freq, double amp, double decay,
                      double pan = 0.0);
    // Small coin: bright and quick.
    static void Coin(Track& t, double start, double freq, double amp, double pan = 0.0);
    // Wooden bar with a soft knock.
    static void Marimba(Track& t, double start, double freq, double amp, double pan = 0.0);
    // Soft electric piano (two-operator FM), held for dur then released.
    static void EPiano(Track& t, double start, double dur, double freq, double amp,
                       double pan = 0.0);
    // Music-box tine.
    static void Pluck(Track& t, double start, double freq, double amp, double decay,
                      double pan = 0.0);
    // Three detuned voices with slow attack and release, spread across the stereo field.
    static void Pad(Track& t, double start, double dur, double freq, double amp, double attack,
                    double release, double pan = 0.0, double spread = 0.6);
    // Warm horn: a filtered sawtooth whose brightness follows its loudness.
    static void Horn(Track& t, double start, double dur, double freq, double amp, double pan = 0.0);
    // Round bass tone.
    static void Bass(Track& t, double start, double dur, double freq, double amp);
    // Pitch-swept tone (pops, blips, sighs): glides from f0 to f1 over dur, exponential decay.
    static void Sweep(Track& t, double start, double dur, double f0, double f1, double amp,
                      double decay, const Wavetable& shape);
    // Band-passed noise whose centre glides from f0 to f1; rises and falls smoothly.
    static void Noise(Track& t, double start, double dur, double f0, double f1, double q,
                      double amp, uint64_t seed);
    // A scatter of tiny high bell grains (sparkle); rising grains climb in pitch over dur.
    static void Shimmer(Track& t, double start, double dur, int grains, double fLo, double fHi,
                        double amp, uint64_t seed, bool rising);
};
