// The browser: the desktop's simulated ads and local services (its sources are in this
// build's list too), with the page's share sheet or clipboard in place of SDL's clipboard,
// the data folder on the page's persistent storage, WebGL, and the page's animation frames
// as the frame loop. With a server configured (--server, the page's ?server=, or
// Config/server) the game service is the online one, reaching the server through fetch.
#include <string>

#include "engine/App.h"
#include "engine/Application.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/GameServiceOnline.h"
#include "platform/desktop/ShareDesktop.h"
#include "platform/web/BrowserFiles.h"
#include "platform/web/BrowserLoop.h"
#include "platform/web/BrowserNative.h"
#include "platform/web/BrowserShare.h"
#include "platform/web/BrowserStorage.h"
#include "platform/web/FetchTransport.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"

namespace Platform {

const char* AdOptionsHelp() {
    return DesktopServices::AdOptionsHelp();
}

std::string Install(const Options& options) {
    if (std::string why = DesktopServices::Install(options.ads); !why.empty()) return why;
    // SDL has no clipboard in the browser: shares take the page's share sheet or clipboard.
    ShareDesktop::SetClipboardWriter([](const std::string& text) {
        return BrowserShare::Share(text, "") != BrowserShare::Via::None;
    });
    NativeManager::SetPlatformFactory([] { return std::make_unique<BrowserNative>(); });
    GameServiceManager::SetPlatformFactory(
        [server = options.server]() -> std::unique_ptr<IGameService> {
            const std::string url = GameServiceOnline::ConfiguredUrl(server);
            if (url.empty()) return std::make_unique<GameServiceDesktop>();
            return std::make_unique<GameServiceOnline>(std::make_unique<FetchTransport>(url));
        });
    BrowserStorage::Install();
    BrowserFiles::Install();
    Application::SetCanCloseItself(false);
    return {};
}

std::string DataFolder() {
    return BrowserStorage::DataFolder();
}

void Configure(AppConfig& config) {
    config.renderDriver = "opengles2";  // WebGL
}

bool TakeMainLoop(std::unique_ptr<App>& app) {
    BrowserLoop::Start(std::move(app));
    return true;
}

}  // namespace Platform
