#pragma once
// The desktop's implementations of the services' interfaces, installed as the services'
// platform factories: the simulated ad network and consent library, the local game service,
// the locale bridge, the clipboard share and the analytics file. The browser build installs
// the same ones. Tests install the ones they exercise.
#include <string>

namespace DesktopServices {

// All of the below.
void Install();
// Install with the --ads option's text; answers why the text cannot be used (nothing is
// installed then), empty when all is well.
std::string Install(const std::string& adOptions);

// The simulated ads, configured from "Config/SimulatedAds" and SetAdOptions when first used.
void InstallAds();
// The --ads option; false (nothing kept) when the text does not parse.
bool SetAdOptions(const std::string& options);
const char* AdOptionsHelp();

void InstallGameService();
void InstallNative();
void InstallShare();
void InstallAnalytics();

}  // namespace DesktopServices
