/*
 * Registers a factory for each desktop service with the manager that hands that service out; the
 * implementations are built when those factories run, not here. The ad options are parsed twice:
 * once to check the text, and again when the ad factory builds its configuration.
 */
#include "platform/desktop/DesktopServices.h"

#include <memory>

#include "ads/AdPlatform.h"
#include "platform/desktop/AnalyticsFile.h"
#include "platform/desktop/DesktopNative.h"
#include "platform/desktop/GameServiceDesktop.h"
#include "platform/desktop/ShareDesktop.h"
#include "platform/desktop/SimulatedAdConfig.h"
#include "platform/desktop/SimulatedAdNetwork.h"
#include "platform/desktop/SimulatedConsent.h"
#include "services/AnalyticsPlatform.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"
#include "services/ShareManager.h"

namespace DesktopServices {

void Install() {
    InstallAds();
    InstallGameService();
    InstallNative();
    InstallShare();
    InstallAnalytics();
}

std::string Install(const std::string& adOptions) {
    // The check comes before the first factory is registered, so a bad text leaves the services as
    // they were. An empty text skips the check and keeps the options already set.
    if (!adOptions.empty() && !SetAdOptions(adOptions))
        return std::string("--ads: ") + AdOptionsHelp();
    Install();
    return {};
}

void InstallAds() {
    AdPlatform::SetPlatformFactory([] {
        SimulatedAdConfig config = SimulatedAdConfig::Load();
        // The command-line options are applied after the loaded configuration, so they act on top
        // of it.
        config.Apply(SimulatedAdNetwork::commandLineOptions());
        auto network = std::make_unique<SimulatedAdNetwork>(config);
        // Consent is given the network object itself. Moving the unique_ptr below does not move
        // that object, so its address stays the same.
        auto consent = std::make_unique<SimulatedConsent>(*network);
        return AdPlatform::Pair{std::move(network), std::move(consent)};
    });
}

bool SetAdOptions(const std::string& options) {
    // A scratch configuration that tests the text and is then dropped.
    SimulatedAdConfig check;
    if (!check.Apply(options)) return false;
    SimulatedAdNetwork::SetCommandLineOptions(options);
    return true;
}

const char* AdOptionsHelp() {
    return SimulatedAdConfig::HelpText();
}

void InstallGameService() {
    GameServiceManager::SetPlatformFactory([] { return std::make_unique<GameServiceDesktop>(); });
}

void InstallNative() {
    NativeManager::SetPlatformFactory([] { return std::make_unique<DesktopNative>(); });
}

void InstallShare() {
    ShareManager::SetPlatformFactory([] { return std::make_unique<ShareDesktop>(); });
}

void InstallAnalytics() {
    AnalyticsPlatform::SetPlatformFactory([] { return std::make_unique<AnalyticsFile>(); });
}

}  // namespace DesktopServices
