// The developer build's side of the seam: the options that make pictures, checks and bug
// reports reproducible, and the frames they steer.
#include "app/DevHooks.h"

#include "ads/AdsSetting.h"

#include <SDL.h>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app/AdDemo.h"
#include "app/DevScenario.h"
#include "app/DevServices.h"
#include "app/FrameLoop.h"
#include "app/InputScript.h"
#include "app/TestTime.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace DevHooks {

namespace {

// The command-line values as parsed. Zero or an empty string means the option was not given, which
// the code below tests for.
struct Options {
    std::string scenario;
    std::string drag;
    int64_t dragFrame = 0;
    int64_t dragMoves = 12;
    bool drop = false;
    std::string input;
    bool logSound = false;
    bool dev = false;
    std::string serviceScreen;
    std::string serviceName;
    int32_t serviceSamples = 0;
    std::string adDemo;
};

// The parser writes into this object through references taken in AddOptions, so it has to outlive
// the parse; Prepare, Start and Drive then read it.
Options g_options;
Run g_run;
std::optional<DevScenario::Drag> g_drag;
InputScript g_input;

// Holds a tray block over a board cell, timing the move (and drops it with --drop).
void DriveDrag(FrameLoop& loop, const DevScenario::Drag& drag) {
    const Options& o = g_options;
    const int64_t frames = loop.last();
    const int64_t kMoveFrames = o.dragMoves;
    // An explicit frame wins. Otherwise a run of 100 frames presses at 76, and with 12 moves the
    // block arrives at frame 88, leaving time to settle before the picture. A run shorter than 25
    // frames presses at frame 1, and an endless one at 360.
    int64_t press = o.dragFrame > 0 ? o.dragFrame
                    : frames > 0    ? std::max<int64_t>(1, frames - 24)
                                    : 360;
    // The last frame stays for the picture.
    auto before = [&](int64_t f) { return frames > 0 ? std::min(frames - 1, f) : f; };
    loop.RunTo(before(press));
    // A live window runs frames slowly while nothing moves, so the board may not be there at
    // the frame asked for: press on the first frame that has it.
    bool pressed = DevScenario::PressTrayBlock(drag);
    // A headless run gets a single try, so its frame numbers stay reproducible. A live window
    // tries again after each frame, for up to 3600 frames or until the game quits.
    for (int64_t wait = 0; !pressed && !g_run.headless && wait < 3600 && !Application::isQuitting();
         ++wait) {
        loop.RunTo(loop.done() + 1);
        pressed = DevScenario::PressTrayBlock(drag);
    }
    // Not fatal: the frames below still run, and MoveHeldBlock does nothing while the slot has no
    // block.
    if (!pressed) Debug::LogError("--drag: no tray block to hold yet");
    // Waiting may have passed the planned frame, so the move is counted from the frame actually
    // reached.
    press = std::max(press, loop.done());
    App* app = App::instance();
    // Wall time, processor time and drawn frames are all sampled here, after the wait, so the
    // report covers the move alone.
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    const int64_t drawn0 = app ? app->framesDrawn() : 0;
    // Starting at 1 makes the last step exactly 1.0, the target. In a short run the frame number
    // stops at frames - 1, but the remaining steps still move the pointer, so the block ends over
    // its cell.
    for (int64_t i = 1; i <= kMoveFrames; ++i) {
        DevScenario::MoveHeldBlock(drag, (float)i / kMoveFrames);
        loop.RunTo(before(press + i));
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = (double)(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const int64_t drawn = (app ? app->framesDrawn() : 0) - drawn0;
    // Drawn frames are reported apart from frames run because the two can differ. As an example,
    // 0.05 s of processor time in 0.2 s is 25% of a core. The tests on secs avoid dividing by
    // zero.
    Debug::Log(fmt::format(
        "Drag: {} frames in {:.2f} s, {} drawn ({:.1f} per second), {:.0f}% of a core", kMoveFrames,
        secs, drawn, secs > 0 ? (double)drawn / secs : 0.0, secs > 0 ? cpu / secs * 100 : 0.0));
    // The release comes after the last move, so the drop happens at the target cell.
    if (o.drop) DevScenario::ReleaseHeldBlock();
}

// Sends each scripted event just before the frame it names, so that frame takes it.
void DriveInput(FrameLoop& loop) {
    App* app = App::instance();
    const uint32_t window = app && app->window() ? SDL_GetWindowID(app->window()) : 0;
    // An event for frame 40 runs the loop to 39 and is then sent, so frame 40 sees it. The loop
    // relies on Send moving nextFrame on, and ends when no frame is left. The frame of the last
    // event is run by the caller.
    for (int64_t frame = g_input.nextFrame(); frame > 0; frame = g_input.nextFrame()) {
        loop.RunTo(frame - 1);
        if (Application::isQuitting()) return;
        g_input.Send(frame, window);
    }
}

}  // namespace

// Binds each option to a field of g_options. Nothing is applied here: files named by the options
// are opened later, in Prepare or Start, while the checks attached below refuse bad values during
// parsing.
void AddOptions(CLI::App& cli) {
    Options& o = g_options;
    cli.add_option("--scenario", o.scenario,
                   "Developer: lay the board, figures and tray of FILE.json before the first "
                   "frame (board cells as in --drag: its 8 rows are written top row first, so "
                   "the first is y = 7 and the last y = 0; [x, y] entries of boardCoins and "
                   "boardStars count the same way; keys board, boardCoins, boardStars, tray or "
                   "steps[0].tray, score, "
                   "bestScore, coin, combo, putCount, state (PLAY_FIRST, PLAY_SECOND or NEW_GAME), "
                   "isRetryCoin, isRetryAD; the "
                   "orrivale-sim replay form); "
                   "marks the tutorial, the consent screens and today's bonus done in the data "
                   "folder")
        ->check(CLI::ExistingFile);
    cli.add_option(
        "--drag", o.drag,
        "Developer: X,Y[,SLOT] picks up the tray block of SLOT (0-2, default 0) and "
        "holds it where a drop at board cell X,Y would put it (the ghost's place). "
        "Board cells everywhere: x = column 0-7 from the left, y = row 0-7 from the "
        "bottom; the block's own grid cell (0,0) goes to X,Y, as a drop there would put it");
    // The range starts at 1, which keeps 0 free to mean that no frame was given.
    cli.add_option("--drag-frame", o.dragFrame,
                   "Developer: frame at which --drag presses (default: 24 frames before the "
                   "end of --frames, or frame 360); the move takes 12 frames")
        ->check(CLI::Range(int64_t(1), InputScript::kMaxFrame));
    // At least 1, because DriveDrag divides by this number.
    cli.add_option("--drag-moves", o.dragMoves,
                   "Developer: frames the --drag move takes (default 12); the frame rate and "
                   "processor time of the move are logged")
        ->check(CLI::Range(int64_t(1), int64_t(100000)));
    cli.add_flag("--drop", o.drop, "Developer: with --drag, let go once over the cell");
    cli.add_option("--input", o.input,
                   "Developer: send the pointer and key events of FILE, one JSON object a "
                   "line: {\"frame\": 40, \"down\": [270, 820]}, then \"move\" and \"up\" with "
                   "window pixels from the top left, or \"key\": \"Escape\" (SDL's key names); "
                   "each reaches the game in the frame named (the first frame is 1)");
    cli.add_flag("--log-sound", o.logSound, "Developer: log every sound effect played");
    cli.add_flag("--dev", o.dev,
                 "Developer: show the star-count overlay (its Start button writes test.json) "
                 "and log the ad network's diagnostic lines");
    cli.add_option("--service-screen", o.serviceScreen,
                   "Developer: open the game service's signin, leaderboard or achievements "
                   "screen after start-up (the last two signed in as --service-name)")
        ->check(CLI::IsMember({"signin", "leaderboard", "achievements"}));
    cli.add_option("--service-name", o.serviceName,
                   "Developer: the player name for --service-screen (default Player)");
    cli.add_option("--leaderboard-samples", o.serviceSamples,
                   "Developer: add N sample players to the local leaderboard")
        ->check(CLI::Range(0, 100000));
    cli.add_option("--ad-demo", o.adDemo,
                   "Developer: a second into the main scene show a rewarded ad (reward), an "
                   "interstitial (interstitial) or the pause popup with its native ad (pause)");
}

bool Prepare(const Run& run) {
    const Options& o = g_options;
    g_run = run;
    // Parses and stores in one step; a refused text leaves g_drag empty and ends the start-up.
    if (!o.drag.empty() && !(g_drag = DevScenario::ParseDrag(o.drag))) {
        std::fprintf(stderr, "orrivale: --drag wants X,Y or X,Y,SLOT (cells 0-7, slot 0-2)\n");
        return false;
    }
    if (!o.input.empty()) {
        if (g_drag) {
            std::fprintf(stderr, "orrivale: --input and --drag both move the pointer: give one\n");
            return false;
        }
        std::string error;
        // The window size is passed in because the script gives its positions in window pixels.
        if (!g_input.Load(o.input, run.width, run.height, error)) {
            std::fprintf(stderr, "orrivale: --input: %s\n", error.c_str());
            return false;
        }
        const auto& events = g_input.events();
        // Looks at the last event alone, so it depends on the events being in frame order. A run
        // with frames = 0 has no end, so any frame is accepted.
        if (run.frames > 0 && !events.empty() && events.back().frame > run.frames) {
            std::fprintf(stderr,
                         "orrivale: --input: %s line %d: frame %lld comes after the last frame "
                         "of the run (--frames %lld)\n",
                         o.input.c_str(), (int)events.back().line, (long long)events.back().frame,
                         (long long)run.frames);
            return false;
        }
    }
    if (!o.adDemo.empty()) {
        auto what = AdDemo::Parse(o.adDemo);
        if (!what) {
            std::fprintf(stderr, "orrivale: --ad-demo wants reward, interstitial or pause\n");
            return false;
        }
        // Armed as the last step, so a run refused by an earlier check leaves no demo waiting.
        AdDemo::Arm(*what);
    }
    return true;
}

bool Start(std::string& error) {
    const Options& o = g_options;
    // The scenario goes first: if it is refused, none of the other options has taken effect.
    if (!o.scenario.empty() && !DevScenario::Apply(o.scenario, error)) return false;
    if (o.logSound) DevScenario::LogSounds();
    if (o.dev) TestTime::Install();
    if (o.dev) AdsSetting::ForceLog(true);
    // Samples are added before the screen is requested, so a leaderboard opened below has them.
    if (o.serviceSamples > 0) DevServices::AddSamplePlayers(o.serviceSamples);
    if (!o.serviceScreen.empty())
        DevServices::OpenScreenInMainScene(o.serviceScreen, o.serviceName);
    return true;
}

// Prepare refuses --drag together with --input, so at most one of these two steers the pointer in
// a run.
void Drive(FrameLoop& loop) {
    if (g_drag) DriveDrag(loop, *g_drag);
    if (g_input.nextFrame() > 0) DriveInput(loop);
}

}  // namespace DevHooks
