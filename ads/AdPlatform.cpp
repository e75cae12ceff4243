// The ad platform's slot: the pair in use and the factory that makes the platform's own.
#include "ads/AdPlatform.h"

#include <memory>

#include "ads/AdConsent.h"
#include "ads/AdNetworkNone.h"
#include "ads/ConsentNone.h"
#include "ads/IAdNetwork.h"
#include "ads/IConsentService.h"
#include "engine/Debug.h"

namespace {

struct Slot {
    std::unique_ptr<IAdNetwork> network;
    std::unique_ptr<IConsentService> consent;
    AdPlatform::Factory factory;
};

Slot& S() {
    static Slot s;
    return s;
}

void MakeDefault() {
    AdPlatform::Pair pair;
    if (S().factory) pair = S().factory();
    if (!pair.network || !pair.consent) {
        Debug::LogWarning("Ads: no ad network on this platform; the game runs without ads");
        pair.network = std::make_unique<AdNetworkNone>();
        pair.consent = std::make_unique<ConsentNone>();
    }
    // The consent library may refer to the network: it goes first.
    S().consent.reset();
    S().network = std::move(pair.network);
    S().consent = std::move(pair.consent);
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

void SetPlatformFactory(Factory factory) {
    S().factory = std::move(factory);
}

void Install(std::unique_ptr<IAdNetwork> network, std::unique_ptr<IConsentService> consent) {
    S().consent.reset();
    S().network = std::move(network);
    S().consent = std::move(consent);
}

void ResetForTests() {
    AdConsent::SetDeciding(false);
    S().consent.reset();
    S().network.reset();
}

}  // namespace AdPlatform
