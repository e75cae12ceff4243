// The phone platform, as far as this tree goes without a phone toolchain: SDL2's Android and
// iOS projects build the same layers around this file. Every service is still missing, so
// Install says so in the log and the services run on their "not available" answers (no ads,
// no game service, no device bridge, shares only logged, no analytics); the game itself plays.
// Each function below names what a port writes in its place, behind the interface in brackets.
#include <string>

#include "engine/App.h"
#include "engine/Debug.h"
#include "platform/Platform.h"

namespace {

void NotAvailable(const char* what) {
    Debug::LogWarning(std::string("Phone: ") + what + " not available in this build");
}

// [IAdNetwork, IConsentService; AdPlatform::SetPlatformFactory] The SDK adapters: one call of
// the ad SDK per IAdNetwork role (initialise, banners at the bottom, interstitials, rewarded
// ads with their reward callback, native ads with the views registered for clicks), each
// event raised on the game loop; and the SDK's user-consent library (the consent update, the
// form when required, whether ads may be requested). Without them AdPlatform falls back to
// AdNetworkNone and ConsentNone.
void InstallAds() {
    NotAvailable("the ad network and consent library");
}

// [IGameService; GameServiceManager::SetPlatformFactory] The online game service's SDK:
// sign-in (silent first, then interactive), achievements and their steps, the leaderboard
// (reported and shown by the SDK's own screens), one cloud saved game read and written
// whole. Our own server's client (the desktop's worker thread) would fit here as well.
void InstallGameService() {
    NotAvailable("the game service");
}

// [INative; NativeManager::SetPlatformFactory] The Java bridge on Android and its Objective-C
// counterpart: whether the network is up and every change of it, the device's language
// and the country (SIM first, then the locale).
void InstallNative() {
    NotAvailable("the device bridge");
}

// [IShare; ShareManager::SetPlatformFactory] The system share sheet with the text and, when
// one was written, the picture file (Android: an Intent through a FileProvider; iOS: an
// activity view controller).
void InstallShare() {
    NotAvailable("the share sheet");
}

// [IAnalyticsPlatform; AnalyticsPlatform::SetPlatformFactory] The analytics SDK's dependency
// check, answered through CheckDependencies, and each finished event handed to the SDK in
// Record.
void InstallAnalytics() {
    NotAvailable("analytics");
}

}  // namespace

namespace Platform {

// No simulated network here: the option has nothing to set.
const char* AdOptionsHelp() {
    return "No effect on phones";
}

std::string Install(const Options&) {
    InstallAds();
    InstallGameService();
    InstallNative();
    InstallShare();
    InstallAnalytics();
    return {};
}

// SDL's pref path is the app's private storage on both systems, which the system backs up;
// the port only checks that the preferences database is closed when the app is killed in
// the background (Application's pause already saves the game).
std::string DataFolder() {
    return {};
}

// OpenGL ES through SDL; the port sets the window to fill the screen in portrait.
void Configure(AppConfig&) {}

// Android runs main on SDL's own thread with an ordinary loop, so main's App::Run serves.
// iOS wants its frames from the display link: the port hands the app to
// SDL_iPhoneSetAnimationCallback here and answers true.
bool TakeMainLoop(std::unique_ptr<App>&) {
    return false;
}

}  // namespace Platform
