/*
 * Renders the game's sound effects from a table of recipes. Each recipe pairs a clip's length,
 * reverb and peak level with a function that mixes instrument notes into an empty mono track.
 * RenderAll runs one task per recipe, which draws, adds reverb, fades and then normalises, and it
 * gathers the clips in table order. Within a recipe, start times are in seconds from the start of
 * the clip and pitches are mostly MIDI note numbers turned into Hz by H.
 */
#include "SoundEffects.h"

#include <algorithm>
#include <array>
#include <functional>
#include <future>

#include "Instruments.h"
#include "Reverb.h"
#include "Wavetable.h"

namespace {

using I = Instruments;

double H(double midi) {
    return Instruments::Hz(midi);
}

// One row of the effect table. The recipes run on separate threads, so draw should touch nothing
// but the track it is given.
struct Recipe {
    const char* name;
    // Fixes the final length of the clip: reverb does not extend it, so notes need room to ring
    // before the end.
    double seconds;
    double wet;     // reverb level
    double room;    // reverb size
    double peakDb;  // loudness of the finished clip
    std::function<void(Track&)> draw;
};

// D major pentatonic, the key the music is in, so effects never clash with it.
constexpr std::array<int, 15> kPenta{74, 76, 78, 81,  83,  86,  88, 90,
                                     93, 95, 98, 100, 102, 105, 107};

void Run(Track& t, double start, double step, int from, int count, double amp, double decay,
         double brightness, double growth) {
    for (int k = 0; k < count; ++k)
        I::Bell(t, start + step * k, H(kPenta[from + k]), amp * (1.0 + growth * k), decay, 0.0,
                brightness);
}

void Combo(Track& t, int level) {
    // Each level climbs one step of the scale; higher levels add an octave and more sparkle.
    constexpr std::array<int, 8> kRoot{74, 76, 78, 79, 81, 83, 85, 86};
    // Level must be 1 to 8, as it indexes the table without a check. Level 4 gives root 79, then
    // 86 a fifth above and 91 an octave above.
    const int root = kRoot[level - 1];
    I::Bell(t, 0.0, H(root), 0.55, 0.42, 0.0, 0.8);
    I::Bell(t, 0.075, H(root + 7), 0.5, 0.48, 0.0, 0.8);
    if (level >= 4) I::Bell(t, 0.15, H(root + 12), 0.38, 0.5, 0.0, 0.7);
    // The first term grows from 5 at level 1 to 19 at level 8, and the amplitude term from 0.078
    // to 0.134.
    I::Shimmer(t, 0.05, 0.4, 3 + level * 2, 2500, 8500, 0.07 + 0.008 * level, 900 + level, true);
}

// The table is built once, on the first call, and lives until the program exits, so references to
// its rows stay valid while the render tasks run.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes{
        {"result", 1.7, 0.3, 0.8, -1.5,
         [](Track& t) {
             const std::array<int, 4> arp{74, 81, 86, 90};
             // The bells start at 0, 0.11, 0.22 and 0.33 s, so the shimmer enters with the last
             // one.
             for (int k = 0; k < 4; ++k) I::Bell(t, 0.11 * k, H(arp[k]), 0.45, 0.65, 0.0, 0.8);
             for (int n : {62, 66, 69, 74}) I::Pad(t, 0.3, 0.45, H(n), 0.09, 0.25, 0.7);
             I::Shimmer(t, 0.33, 0.8, 14, 3000, 9000, 0.08, 11, false);
         }},
        {"new_record", 1.75, 0.28, 0.8, -1.2,
         [](Track& t) {
             // Three short pickup notes at 0, 0.1 and 0.2 s lead into the chord, where horns,
             // bass, bells and shimmer all enter at 0.32 s.
             for (int k = 0; k < 3; ++k) I::Horn(t, 0.1 * k, 0.065, H(74), 0.45);
             for (int n : {74, 78, 81}) I::Horn(t, 0.32, 0.8, H(n), 0.32);
             I::Bass(t, 0.32, 0.8, H(50), 0.35);
             I::Bell(t, 0.32, H(93), 0.22, 0.8);
             I::Bell(t, 0.32, H(98), 0.18, 0.7);
             I::Shimmer(t, 0.32, 1.0, 35, 3000, 10000, 0.09, 12, true);
         }},
        {"button", 0.16, 0.06, 0.3, -3.0,
         [](Track& t) {
             I::Sweep(t, 0.0, 0.09, 600, 1250, 0.8, 0.03, Wavetable::Sine());
             // Runs at twice the frequencies of the first sweep, so it follows an octave above it.
             I::Sweep(t, 0.0, 0.06, 1200, 2500, 0.12, 0.015, Wavetable::Sine());
         }},
        {"grip", 0.16, 0.06, 0.3, -3.5,
         [](Track& t) {
             I::Sweep(t, 0.0, 0.1, 420, 840, 0.8, 0.035, Wavetable::Soft());
             I::Noise(t, 0.0, 0.025, 3000, 3600, 2.0, 0.5, 3);
         }},
        {"put_block", 0.45, 0.1, 0.4, -1.5,
         [](Track& t) {
             I::Marimba(t, 0.0, H(69), 0.9);
             I::Marimba(t, 0.0, H(81), 0.12);
             I::Sweep(t, 0.0, 0.08, 180, 90, 0.55, 0.03, Wavetable::Sine());
         }},
        {"put_miss", 0.45, 0.08, 0.4, -3.0,
         [](Track& t) {
             // Two falls of one semitone each, the second four semitones lower, give the miss its
             // sinking sound.
             I::Sweep(t, 0.0, 0.16, H(59), H(58), 0.7, 0.09, Wavetable::Soft());
             I::Sweep(t, 0.11, 0.24, H(55), H(54), 0.7, 0.1, Wavetable::Soft());
         }},
        {"line_remove", 1.0, 0.25, 0.7, -1.5,
         [](Track& t) {
             // Five rising notes, the last at 0.18 s with amplitude 0.42 * 1.2 = 0.504.
             Run(t, 0.0, 0.045, 0, 5, 0.42, 0.35, 0.8, 0.05);
             I::Noise(t, 0.0, 0.35, 1500, 7000, 1.2, 0.35, 21);
             I::Shimmer(t, 0.08, 0.45, 14, 3000, 7500, 0.12, 22, true);
         }},
        {"line_remove_effect", 1.5, 0.3, 0.75, -1.2,
         [](Track& t) {
             // Eleven notes climb from 74 to 98, the last at 0.35 s. The chord at 0.42 s comes two
             // steps later, so it reads as the arrival of the run.
             Run(t, 0.0, 0.035, 0, 11, 0.36, 0.35, 0.8, 0.02);
             for (int n : {86, 90, 93}) I::Bell(t, 0.42, H(n), 0.32, 0.7, 0.0, 0.7);
             I::Noise(t, 0.0, 0.5, 800, 9000, 1.0, 0.4, 31);
             I::Sweep(t, 0.0, 0.4, 110, 55, 0.5, 0.15, Wavetable::Sine());
             I::Shimmer(t, 0.1, 0.9, 30, 2500, 9000, 0.12, 32, true);
         }},
        {"perfect", 2.3, 0.3, 0.85, -1.2,
         [](Track& t) {
             const std::array<int, 3> pick{69, 74, 78};
             // Pickups at 0, 0.12 and 0.24 s climb to the full chord at 0.38 s. Moving that chord
             // means moving the bass, bells and shimmer with it.
             for (int k = 0; k < 3; ++k) I::Horn(t, 0.12 * k, 0.09, H(pick[k]), 0.42);
             for (int n : {69, 74, 78, 81}) I::Horn(t, 0.38, 1.1, H(n), 0.26);
             I::Bass(t, 0.38, 1.0, H(50), 0.35);
             for (int n : {86, 90, 93}) I::Bell(t, 0.38, H(n), 0.24, 0.9, 0.0, 0.8);
             I::Noise(t, 0.3, 0.9, 2000, 8000, 1.0, 0.12, 41);
             I::Shimmer(t, 0.38, 1.6, 40, 3000, 9500, 0.1, 42, true);
         }},
        {"Combo1", 0.8, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 1); }},
        {"Combo2", 0.8, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 2); }},
        {"Combo3", 0.8, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 3); }},
        {"Combo4", 0.85, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 4); }},
        {"Combo5", 0.85, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 5); }},
        {"Combo6", 0.85, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 6); }},
        {"Combo7", 0.85, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 7); }},
        {"Combo8", 0.85, 0.22, 0.7, -1.5, [](Track& t) { Combo(t, 8); }},
        {"edge", 0.9, 0.25, 0.7, -1.5,
         [](Track& t) {
             I::Glass(t, 0.0, H(88), 0.6, 0.35);
             I::Glass(t, 0.09, H(95), 0.5, 0.4);
             I::Noise(t, 0.0, 0.25, 6000, 1500, 1.5, 0.3, 51);
             I::Shimmer(t, 0.09, 0.4, 8, 4000, 9000, 0.08, 52, true);
         }},
        {"death", 1.3, 0.3, 0.8, -2.0,
         [](Track& t) {
             // Both sweeps fall seven semitones, an octave apart, so they stay in parallel.
             I::Sweep(t, 0.0, 1.0, H(69), H(62), 0.55, 0.6, Wavetable::Soft());
             I::Sweep(t, 0.0, 1.0, H(57), H(50), 0.3, 0.6, Wavetable::Soft());
             I::Bell(t, 0.0, H(50), 0.3, 0.8, 0.0, 0.3);
         }},
        {"gameover", 2.6, 0.32, 0.85, -1.5,
         [](Track& t) {
             // Four falling notes spaced 0.32 s apart; the last is held longest, over a bass note
             // that starts with it at 0.96 s.
             I::EPiano(t, 0.0, 0.28, H(69), 0.5);
             I::EPiano(t, 0.32, 0.28, H(66), 0.5);
             I::EPiano(t, 0.64, 0.28, H(64), 0.5);
             I::EPiano(t, 0.96, 1.1, H(62), 0.55);
             for (int n : {50, 57, 66}) I::Pad(t, 0.9, 0.9, H(n), 0.1, 0.4, 0.8);
             I::Bass(t, 0.96, 0.9, H(38), 0.3);
         }},
        {"constellation_completion", 2.9, 0.35, 0.9, -1.2,
         [](Track& t) {
             // Fourteen notes use all but the top entry of kPenta. Growth 0 keeps them level, and
             // the last, at 0.65 s, leaves a short breath before the bells at 0.75 s.
             Run(t, 0.0, 0.05, 0, 14, 0.3, 0.5, 0.7, 0.0);
             for (int n : {62, 66, 69, 73, 76}) I::Pad(t, 0.0, 1.6, H(n), 0.09, 0.5, 1.0);
             I::Shimmer(t, 0.2, 1.8, 45, 3000, 10000, 0.08, 61, false);
             for (int n : {86, 90, 93, 98}) I::Bell(t, 0.75, H(n), 0.26, 1.2, 0.0, 0.7);
         }},
        {"get_star", 0.8, 0.22, 0.7, -2.5,
         [](Track& t) {
             I::Bell(t, 0.0, H(90), 0.5, 0.35, 0.0, 0.7);
             I::Bell(t, 0.06, H(97), 0.45, 0.4, 0.0, 0.6);
             I::Shimmer(t, 0.03, 0.35, 8, 4000, 10000, 0.1, 71, true);
         }},
        {"get_coin", 0.35, 0.08, 0.4, -2.0,
         [](Track& t) {
             // The second note is a fourth higher and follows after 55 ms.
             I::Coin(t, 0.0, H(95), 0.6);
             I::Coin(t, 0.055, H(100), 0.7);
         }},
        {"new_block", 1.1, 0.25, 0.7, -1.5,
         [](Track& t) {
             // Plucks climb the D major triad every 0.1 s, and the bell completes it an octave
             // above the first note.
             I::Pluck(t, 0.0, H(74), 0.5, 0.5);
             I::Pluck(t, 0.1, H(78), 0.5, 0.5);
             I::Pluck(t, 0.2, H(81), 0.5, 0.5);
             I::Bell(t, 0.3, H(86), 0.5, 0.6, 0.0, 0.8);
             I::Shimmer(t, 0.3, 0.5, 10, 3000, 9000, 0.1, 81, true);
         }},
    };
    return recipes;
}

}  // namespace

std::vector<SoundEffects::Clip> SoundEffects::RenderAll() {
    auto render = [](const Recipe& r) {
        Track t(r.seconds, 1);
        r.draw(t);
        // Predelay keeps its default of 0.012 s, which is 529 frames.
        if (r.wet > 0.0) Reverb::Apply(t, {.wet = r.wet, .room = r.room, .damp = 0.45});
        // Short fades: a few milliseconds in, and up to a tenth of the clip out.
        t.Fade(0.002, std::min(0.12, r.seconds * 0.12));
        // Comes last because reverb and fades both change the peak; peakDb then holds for the
        // finished clip.
        t.Normalise(r.peakDb);
        return t;
    };
    // Clips are independent; render them in parallel and collect them in table order.
    std::vector<std::future<Track>> jobs;
    // std::cref hands each task a reference to its row, which avoids copying the recipe and its
    // std::function.
    for (const Recipe& r : Recipes())
        jobs.push_back(std::async(std::launch::async, render, std::cref(r)));
    std::vector<Clip> clips;
    clips.reserve(jobs.size());
    // get waits for its task, so clip i always matches recipe i whichever finishes first. An
    // exception thrown in a task is rethrown here.
    for (size_t i = 0; i < jobs.size(); ++i) clips.push_back({Recipes()[i].name, jobs[i].get()});
    return clips;
}
