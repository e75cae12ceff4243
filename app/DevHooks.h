#pragma once
// The seam between the program and its developer options. The developer build (orrivale-dev)
// links app/DevHooks.cpp: laid-out boards, a held tray block, scripted input, the ad and game
// service screens, the star-count overlay. The release build links app/NoDevHooks.cpp, which
// adds no option and does nothing, so none of that ships to players.
#include <cstdint>
#include <string>

namespace CLI {
class App;
}
class FrameLoop;

namespace DevHooks {

// The run as the common options set it up.
struct Run {
    int64_t frames = 0;  // 0: until the window closes
    int32_t width = 0;   // the window, in window pixels
    int32_t height = 0;
    bool headless = false;
};

// Adds the developer options to the command line.
void AddOptions(CLI::App& cli);
// Once the command line is read, before anything starts: checks the options and reads their
// files. False after telling stderr why; the program then exits with 2.
bool Prepare(const Run& run);
// Once the first scene is up: lays into the game what the options ask for. False, with the
// reason, when the game cannot take it; the program then exits with 2.
bool Start(std::string& error);
// Runs the frames the options steer (a held block, scripted input) from loop.done() on; the
// program runs the rest.
void Drive(FrameLoop& loop);

}  // namespace DevHooks
