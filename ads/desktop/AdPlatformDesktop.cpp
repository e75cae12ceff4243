// The desktop's ad platform: the simulated network and consent library, configured from
// "Config/SimulatedAds" and the --ads option. A phone build replaces this file with one
// that makes its SDK adapters.
#include <memory>

#include "ads/AdPlatform.h"
#include "ads/desktop/SimulatedAdConfig.h"
#include "ads/desktop/SimulatedAdNetwork.h"
#include "ads/desktop/SimulatedConsent.h"

namespace {

struct Slot {
    std::unique_ptr<IAdNetwork> network;
    std::unique_ptr<IConsentService> consent;
};

Slot& S() {
    static Slot s;
    return s;
}

void MakeDefault() {
    SimulatedAdConfig config = SimulatedAdConfig::Load();
    config.Apply(SimulatedAdNetwork::commandLineOptions());
    auto network = std::make_unique<SimulatedAdNetwork>(config);
    auto consent = std::make_unique<SimulatedConsent>(*network);
    S().network = std::move(network);
    S().consent = std::move(consent);
}

}  // namespace

namespace AdPlatform {

IAdNetwork& Network() {
    if (!S().network) MakeDefault();
    return *S().network;
}

IConsentService& Consent() {
    if (!S().consent) MakeDefault();
    return *S().consent;
}

void Install(std::unique_ptr<IAdNetwork> network, std::unique_ptr<IConsentService> consent) {
    S().consent.reset();
    S().network = std::move(network);
    S().consent = std::move(consent);
}

void ResetForTests() {
    S().consent.reset();
    S().network.reset();
}

}  // namespace AdPlatform
