#pragma once
// A small room/hall reverb (parallel damped combs into series all-passes, per channel), so
// dry synthetic tones sit in a space. Processes a Track in place.
#include <vector>

class Track;

class Reverb {
  public:
    struct Params {
        double wet = 0.2;         // level of the reverberant signal
        double room = 0.8;        // comb feedback, 0..1 (longer tail when higher)
        double damp = 0.4;        // high-frequency loss per pass, 0..1
        double predelay = 0.012;  // seconds before the tail starts
    };
    static void Apply(Track& track, const Params& p);
};
