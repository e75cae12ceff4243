/*
 * Keeps the player's consent answers as stored integers and decides from them, by region, whether
 * statistics may be collected. The answer functions write their own keys first, change the ad
 * consent only where it differs, and end in SetAnalytics, so AnalyticsPlatform is told once the
 * other answers are in place. AnalyticsAllowed and AnalyticsRefused are both false while the
 * Korean terms or the European box are unanswered, which keeps waiting apart from a refusal.
 */
#include "services/PrivacyChoices.h"

#include <string>

#include "ads/AdConsent.h"
#include "ads/AdsCountry.h"
#include "engine/PlayerPrefs.h"
#include "services/AnalyticsPlatform.h"

namespace PrivacyChoices {

namespace {
// -1 while unset.
int32_t AnalyticsChoice() {
    const int32_t v = PlayerPrefs::GetInt(kKeyAnalytics, -1);
    // A stored value other than 0 or 1 counts as unset.
    return v == 0 || v == 1 ? v : -1;
}
void Store(std::string_view key, int32_t value) {
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}
}  // namespace

REGION Region() {
    const std::string country = AdsCountry::GetCountryCode();
    if (country == "KR") return REGION::KOREA;
    return AdsCountry::IsConsentRegion(country) ? REGION::CONSENT : REGION::OTHER;
}

bool AcceptedEU() {
    return PlayerPrefs::GetInt(kKeyAcceptEU, 0) == 1;
}

bool AnsweredEU() {
    return PlayerPrefs::GetInt(kKeyAnsweredEU, 0) == 1 || AcceptedEU();
}

void AnswerEU(bool personalisedAds, bool statistics) {
    Store(kKeyAcceptEU, personalisedAds ? 1 : 0);
    Store(kKeyAnsweredEU, 1);
    if (AdConsent::IsPersonalised() != personalisedAds) AdConsent::SetPersonalised(personalisedAds);
    SetAnalytics(statistics);
}

void WithdrawEU() {
    AnswerEU(false, false);
}

bool AgreedKR() {
    return PlayerPrefs::GetInt(kKeyTermKR, 0) == 1;
}

void AgreeKR(bool advertisingId, bool statistics) {
    Store(kKeyTermKR, 1);
    if (AdConsent::IsPersonalised() != advertisingId) AdConsent::SetPersonalised(advertisingId);
    SetAnalytics(statistics);
}

void SetPersonalisedAds(bool on) {
    // Only an answered box is updated: storing 1 earlier would make AnsweredEU true through
    // AcceptedEU.
    if (Region() == REGION::CONSENT && AnsweredEU()) Store(kKeyAcceptEU, on ? 1 : 0);
    if (AdConsent::IsPersonalised() != on) AdConsent::SetPersonalised(on);
}

bool AnalyticsAllowed() {
    const int32_t choice = AnalyticsChoice();
    switch (Region()) {
        case REGION::KOREA:
            // Statistics are an optional item of the terms: only an explicit yes.
            return AgreedKR() && choice == 1;
        case REGION::CONSENT:
            // A player who accepted before the box asked about statistics keeps that answer.
            return AnsweredEU() && (choice == 1 || (choice == -1 && AcceptedEU()));
        case REGION::OTHER:
            break;
    }
    // Unset (-1) passes here, so outside both regions statistics are on until switched off.
    return choice != 0;
}

bool AnalyticsRefused() {
    if (AnalyticsAllowed()) return false;
    switch (Region()) {
        case REGION::KOREA:
            return AgreedKR();
        case REGION::CONSENT:
            return AnsweredEU();
        case REGION::OTHER:
            break;
    }
    // Reached only for OTHER, where not being allowed means a stored 0.
    return true;
}

void SetAnalytics(bool on) {
    Store(kKeyAnalytics, on ? 1 : 0);
    AnalyticsPlatform::ConsentChanged();
}

}  // namespace PrivacyChoices
