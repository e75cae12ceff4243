#pragma once
// The consent library of a platform that has no ad network (yet): the consent update answers
// "not available" and the library knows no answer, so the consent check ends without starting
// the network, and ads may never be requested.
#include "ads/IConsentService.h"

class ConsentNone : public IConsentService {
  public:
    static constexpr const char* kNotAvailable = "not available";

    void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent, ErrorCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) override;
    bool CanRequestAds() const override { return false; }
    ADS_CONSENT GetAdsConsent() const override { return ADS_CONSENT::UNKNOWN; }
    bool IsConsentRequired() const override { return false; }
    void SetPersonalisedAds(bool) override {}
};
