// The desktop: the simulated ads and the local services (DesktopServices), the data in SDL's
// pref folder, and main's own frame loop.
#include "engine/App.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/ShareDesktop.h"

namespace Platform {

const char* AdOptionsHelp() {
    return DesktopServices::AdOptionsHelp();
}

std::string Install(const Options& options) {
    // The share picture goes where the player keeps pictures, not into the hidden data folder.
    ShareDesktop::SetPictureFolderFinder(&ShareDesktop::XdgPicturesFolder);
    return DesktopServices::Install(options.ads);
}

std::string DataFolder() {
    return {};
}

void Configure(AppConfig&) {}

bool TakeMainLoop(std::unique_ptr<App>&) {
    return false;
}

}  // namespace Platform
