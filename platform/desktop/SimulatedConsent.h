#pragma once
// The desktop's consent library: in consent countries it asks the player once with a
// consent form drawn by the simulated network (the answer is kept in the stored
// preferences); elsewhere no form is needed. An agreement makes requests personalised; a
// refusal, an answer not given yet (a form that failed asks again at the next start) or a
// failed update make them non-personalised. The ads option can force every outcome: not
// required, obtained, denied, an update error, a form error.
#include <string>

#include "ads/IConsentService.h"

class SimulatedAdNetwork;

class SimulatedConsent : public IConsentService {
  public:
    static constexpr const char* kAnswerKey = "ORRIVALE_SIM_ADS_CONSENT";
    enum class ANSWER : int32_t { NONE = 0, AGREED = 1, DECLINED = 2 };

    explicit SimulatedConsent(SimulatedAdNetwork& network);

    void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent, ErrorCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) override;
    bool CanRequestAds() const override;
    ADS_CONSENT GetAdsConsent() const override;
    bool IsConsentRequired() const override { return m_required; }
    void SetPersonalisedAds(bool agree) override;

    bool isRequired() const { return m_required; }
    bool isFormShowing() const { return m_formShowing; }
    // What the form's buttons do.
    void Answer(bool agree);

  private:
    ANSWER StoredAnswer() const;

    SimulatedAdNetwork& m_network;
    bool m_updated = false;
    bool m_updateFailed = false;
    bool m_required = false;
    bool m_formShowing = false;
    ErrorCallback m_onDismissed;
    // The answer of a forced form (obtained, denied), not stored.
    ANSWER m_forced = ANSWER::NONE;
};
