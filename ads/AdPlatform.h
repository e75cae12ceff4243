#pragma once
// Where the adapters find the ad network and the consent library of this platform. The
// desktop build makes the simulated pair on first use; tests and phone builds install
// their own.
#include <memory>

class IAdNetwork;
class IConsentService;

namespace AdPlatform {
IAdNetwork& Network();
IConsentService& Consent();
void Install(std::unique_ptr<IAdNetwork> network, std::unique_ptr<IConsentService> consent);
// Drops both (the next use makes the platform's default pair again).
void ResetForTests();
}  // namespace AdPlatform
