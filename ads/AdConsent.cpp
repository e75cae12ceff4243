/*
 * Answers consent questions by asking the platform's consent service each time; the only state
 * kept here is the deciding flag.
 */
#include "ads/AdConsent.h"

#include "ads/AdPlatform.h"
#include "ads/IAdNetwork.h"

namespace AdConsent {

namespace {
bool& Deciding() {
    static bool deciding = false;
    return deciding;
}
}  // namespace

ADS_CONSENT Current() {
    return AdPlatform::Consent().GetAdsConsent();
}

bool IsPersonalised() {
    return Current() == ADS_CONSENT::PERSONALISED;
}

bool IsChoiceOffered() {
    return AdPlatform::Consent().IsConsentRequired();
}

void SetPersonalised(bool agree) {
    AdPlatform::Consent().SetPersonalisedAds(agree);
    // Must follow the service call, because it reads the choice back through Current().
    ApplyToNetwork();
    eventChange().Invoke();
}

void ApplyToNetwork() {
    AdPlatform::Network().SetRequestConsent(Current());
}

bool IsDeciding() {
    return Deciding();
}

void SetDeciding(bool deciding) {
    // Taken before the flag is overwritten: only true to false raises the event, so a repeated
    // false stays silent.
    const bool ended = Deciding() && !deciding;
    Deciding() = deciding;
    if (ended) eventChange().Invoke();
}

Event<>& eventChange() {
    static Event<> e;
    return e;
}

}  // namespace AdConsent
