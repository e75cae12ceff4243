#pragma once
// The one seam between the game and the machine it runs on. Each platform folder defines these
// once (platform/desktop, platform/web, platform/phone) and the build links exactly one: the
// ad network and consent library, the game service, the device bridge, share, analytics, the
// storage of the player's data and the frame loop. Nothing below app/ includes this: the
// services reach their implementations through the factories Install puts in place.
#include <memory>
#include <string>

class App;
struct AppConfig;

namespace Platform {

struct Options {
    // The simulated ad network's settings (--ads); a platform with a real network has none.
    std::string ads;
    // The game service's server (--server URL; empty: Config/server's, or none at all).
    std::string server;
};

// What --ads takes, for the program's help.
const char* AdOptionsHelp();

// Puts this platform's services in place; each is made on its first use. Once, before the
// preferences open. Answers why the options cannot be used (empty: all is well).
std::string Install(const Options& options);

// Where this platform keeps the player's data (empty: main's choice, SDL's pref path).
std::string DataFolder();

// What this platform needs of the window (the browser draws through WebGL).
void Configure(AppConfig& config);

// True when the platform's own frames run the app from now on and main returns at once (the
// browser's animation frames, after main has returned); false leaves the app where it was,
// for main to run its frames with App::Run.
bool TakeMainLoop(std::unique_ptr<App>& app);

}  // namespace Platform
