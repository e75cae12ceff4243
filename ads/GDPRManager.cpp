/*
 * Runs the consent check as a chain in which each answer triggers the next step: CheckGDPR,
 * OnUpdated, then OnFormDismissed. The completion callback runs on the STARTED path alone, so
 * after an error or refusal a caller must look at result().
 */
#include "ads/GDPRManager.h"

#include "ads/AdPlatform.h"
#include "ads/IConsentService.h"
#include "engine/Debug.h"

void GDPRManager::CheckGDPR(Callback onComplete) {
    m_onComplete = std::move(onComplete);
    m_result = RESULT::PENDING;
    AdPlatform::Consent().RequestConsentInfoUpdate(
        false, [this](const std::string* error) { OnUpdated(error); });
}

void GDPRManager::OnUpdated(const std::string* error) {
    if (error) {
        m_result = RESULT::UPDATE_ERROR;
        Debug::LogErrorFormat("GDPR ConsentInfoUpdate Error : {0}", *error);
        return;
    }
    AdPlatform::Consent().LoadAndShowConsentFormIfRequired(
        [this](const std::string* formError) { OnFormDismissed(formError); });
}

// A form error is not fatal: what the library already knows decides.
void GDPRManager::OnFormDismissed(const std::string* error) {
    if (error) Debug::LogWarning("GDPR ConsentForm Error : " + *error);
    if (!AdPlatform::Consent().CanRequestAds()) {
        m_result = RESULT::NOT_ALLOWED;
        Debug::Log("GDPR: ads may not be requested; the ad network stays off");
        return;
    }
    // Set before the callback, so code started from there already reads STARTED.
    m_result = RESULT::STARTED;
    if (m_onComplete) m_onComplete();
}
