/*
 * Plays the consent exchange on the network's scheduler: an update first settles whether consent
 * is required, then the form call finishes without a form, fails, answers by itself or shows the
 * canvas form. The last two both end in Answer, which records the choice and releases the held
 * callback. The ads status is worked out afresh at each query from the update flags, the mode and
 * the recorded answer. The update must have finished before the form call, which otherwise reports
 * a dismissal with no form shown.
 */
#include "platform/desktop/SimulatedConsent.h"

#include "ads/AdsCountry.h"
#include "engine/PlayerPrefs.h"
#include "platform/desktop/SimulatedAdCanvas.h"
#include "platform/desktop/SimulatedAdNetwork.h"

using CONSENT = SimulatedAdConfig::CONSENT;

namespace {
constexpr float kAnswerDelay = 0.2f;  // the consent server's round trip
}

SimulatedConsent::SimulatedConsent(SimulatedAdNetwork& network) : m_network(network) {}

SimulatedConsent::ANSWER SimulatedConsent::StoredAnswer() const {
    // A missing key reads as 0; that, like any number other than 1 and 2, counts as no answer.
    int32_t v = PlayerPrefs::GetInt(kAnswerKey, 0);
    return v == 1 ? ANSWER::AGREED : v == 2 ? ANSWER::DECLINED : ANSWER::NONE;
}

void SimulatedConsent::RequestConsentInfoUpdate(bool, ErrorCallback onUpdated) {
    const CONSENT mode = m_network.config().consent;
    // The mode is captured at the request, so changing the option during the delay does not alter
    // this result.
    m_network.Schedule(kAnswerDelay, [this, mode, onUpdated] {
        if (mode == CONSENT::ERROR) {
            m_updateFailed = true;
            // Static, so the pointer given to the callback stays valid after this lambda ends.
            static const std::string kError =
                "Consent information could not be updated (simulated)";
            if (onUpdated) onUpdated(&kError);
            return;
        }
        m_updated = true;
        switch (mode) {
            case CONSENT::NOT_REQUIRED:
                m_required = false;
                break;
            case CONSENT::AUTO:
                m_required = AdsCountry::IsConsentRegion(AdsCountry::GetCountryCode());
                break;
            default:
                m_required = true;
                break;
        }
        if (onUpdated) onUpdated(nullptr);
    });
}

void SimulatedConsent::LoadAndShowConsentFormIfRequired(ErrorCallback onDismissed) {
    const CONSENT mode = m_network.config().consent;
    // Only AUTO lets a stored answer suppress the form.
    if (!m_updated || !m_required || (mode == CONSENT::AUTO && StoredAnswer() != ANSWER::NONE)) {
        m_network.Schedule(0, [onDismissed] {
            if (onDismissed) onDismissed(nullptr);
        });
        return;
    }
    if (mode == CONSENT::FORM_ERROR) {
        m_network.Schedule(kAnswerDelay, [onDismissed] {
            static const std::string kError = "The consent form could not be loaded (simulated)";
            if (onDismissed) onDismissed(&kError);
        });
        return;
    }
    m_onDismissed = std::move(onDismissed);
    if (mode == CONSENT::OBTAINED || mode == CONSENT::DENIED) {
        const bool agree = mode == CONSENT::OBTAINED;
        m_network.Schedule(kAnswerDelay, [this, agree] { Answer(agree); });
        return;
    }
    m_formShowing = true;
    SimulatedAdCanvas* canvas = m_network.EnsureCanvas();
    canvas->onConsent = [this](bool agree) { Answer(agree); };
    canvas->ShowConsent();
}

void SimulatedConsent::Answer(bool agree) {
    if (m_network.config().consent == CONSENT::AUTO)
        PlayerPrefs::SetInt(kAnswerKey, agree ? 1 : 2);
    else
        m_forced = agree ? ANSWER::AGREED : ANSWER::DECLINED;
    m_formShowing = false;
    // A forced answer arrives without EnsureCanvas having been called here, so there may be no
    // canvas to hide.
    if (auto* canvas = m_network.canvas()) canvas->HideConsent();
    // Emptied before the call, so a callback that asks for the form again can set a new
    // m_onDismissed without it being cleared afterwards.
    ErrorCallback done = std::move(m_onDismissed);
    m_onDismissed = nullptr;
    if (done) done(nullptr);
}

bool SimulatedConsent::CanRequestAds() const {
    return GetAdsConsent() != ADS_CONSENT::UNKNOWN;
}

ADS_CONSENT SimulatedConsent::GetAdsConsent() const {
    // Tested first: when the first update fails, m_updated is still false, and the next check
    // would answer UNKNOWN and make CanRequestAds false.
    if (m_updateFailed) return ADS_CONSENT::NON_PERSONALISED;
    if (!m_updated) return ADS_CONSENT::UNKNOWN;
    const CONSENT mode = m_network.config().consent;
    // A forced form's answer holds until the player changes it in the game.
    const ANSWER answer =
        (mode == CONSENT::OBTAINED || mode == CONSENT::DENIED) ? m_forced : StoredAnswer();
    if (answer == ANSWER::AGREED) return ADS_CONSENT::PERSONALISED;
    if (answer == ANSWER::DECLINED) return ADS_CONSENT::NON_PERSONALISED;
    return m_required ? ADS_CONSENT::NON_PERSONALISED : ADS_CONSENT::NOT_REQUIRED;
}

void SimulatedConsent::SetPersonalisedAds(bool agree) {
    const CONSENT mode = m_network.config().consent;
    if (mode == CONSENT::OBTAINED || mode == CONSENT::DENIED)
        m_forced = agree ? ANSWER::AGREED : ANSWER::DECLINED;
    else
        PlayerPrefs::SetInt(kAnswerKey, agree ? 1 : 2);
}
