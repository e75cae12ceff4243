/*
 * Runs the consent check as a chain of callbacks: update, then form, then Finish, which an update
 * error reaches directly. The callbacks capture this, so the manager must outlive the check.
 */
#include "ads/GDPRManager.h"

#include "ads/AdConsent.h"
#include "ads/AdPlatform.h"
#include "ads/IConsentService.h"
#include "engine/Debug.h"

void GDPRManager::CheckGDPR(Callback onComplete) {
    m_onComplete = std::move(onComplete);
    m_result = RESULT::PENDING;
    // Set before the request, since a service may answer inside the call; set afterwards, the flag
    // would stay true.
    AdConsent::SetDeciding(true);
    AdPlatform::Consent().RequestConsentInfoUpdate(
        false, [this](const std::string* error) { OnUpdated(error); });
}

void GDPRManager::OnUpdated(const std::string* error) {
    if (error) {
        Debug::LogErrorFormat("GDPR ConsentInfoUpdate Error : {0}", *error);
        Finish(RESULT::UPDATE_ERROR);
        return;
    }
    AdPlatform::Consent().LoadAndShowConsentFormIfRequired(
        [this](const std::string* formError) { OnFormDismissed(formError); });
}

void GDPRManager::OnFormDismissed(const std::string* error) {
    if (error) Debug::LogWarning("GDPR ConsentForm Error : " + *error);
    Finish(error ? RESULT::FORM_ERROR : RESULT::STARTED);
}

// Whatever the answer, ads are still served; only what they may be chosen by differs.
void GDPRManager::Finish(RESULT result) {
    const ADS_CONSENT consent = AdPlatform::Consent().GetAdsConsent();
    // Overrides the result passed in: with ConsentNone, UPDATE_ERROR becomes NOT_ALLOWED and
    // m_onComplete is not called.
    if (consent == ADS_CONSENT::UNKNOWN) {
        m_result = RESULT::NOT_ALLOWED;
        Debug::Log("GDPR: the consent library has no answer; the ad network stays off");
        AdConsent::SetDeciding(false);
        return;
    }
    m_result = result;
    // The network gets the consent before listeners and m_onComplete run.
    AdConsent::ApplyToNetwork();
    if (consent == ADS_CONSENT::NON_PERSONALISED)
        Debug::Log("GDPR: ads are requested non-personalised");
    AdConsent::SetDeciding(false);
    if (m_onComplete) m_onComplete();
}
