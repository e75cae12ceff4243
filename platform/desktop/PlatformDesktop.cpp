// The desktop: the simulated ads and the local services (DesktopServices), the data in SDL's
// pref folder, and main's own frame loop.
#include "engine/App.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/GameServiceOnline.h"
#include "platform/desktop/HttpTransport.h"
#include "platform/desktop/ShareDesktop.h"
#include "services/GameServiceManager.h"

namespace Platform {

const char* AdOptionsHelp() {
    return DesktopServices::AdOptionsHelp();
}

std::string Install(const Options& options) {
    // The share picture goes where the player keeps pictures, not into the hidden data folder.
    ShareDesktop::SetPictureFolderFinder(&ShareDesktop::XdgPicturesFolder);
    std::string why = DesktopServices::Install(options.ads);
    if (!why.empty()) return why;
    // A configured server replaces the local profile's service; without one the game keeps
    // the local profile.
    GameServiceManager::SetPlatformFactory(
        [server = options.server]() -> std::unique_ptr<IGameService> {
            const std::string url = GameServiceOnline::ConfiguredUrl(server);
            if (url.empty()) return std::make_unique<GameServiceDesktop>();
            return std::make_unique<GameServiceOnline>(std::make_unique<HttpTransport>(url));
        });
    return {};
}

std::string DataFolder() {
    return {};
}

void Configure(AppConfig&) {}

bool TakeMainLoop(std::unique_ptr<App>&) {
    return false;
}

}  // namespace Platform
