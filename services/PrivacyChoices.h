#pragma once
// What the player allowed, for the country decided once (AdsCountry): the European privacy box,
// the Korean terms with their optional items, and the statistics switch of the settings.
// Analytics records only what the consent that applies allows; nothing before it is given.
#include <string_view>

namespace PrivacyChoices {

inline constexpr std::string_view kKeyAcceptEU = "ORRIVALE_ACCEPT_EU_CLAUSE";
inline constexpr std::string_view kKeyAnsweredEU = "ORRIVALE_EU_CLAUSE_ANSWERED";
inline constexpr std::string_view kKeyTermKR = "ORRIVALE_IS_SHOW_TERM_KR";
// 1 on, 0 off; absent until the player (or the screen that asks) set it.
inline constexpr std::string_view kKeyAnalytics = "ORRIVALE_ANALYTICS_ON";

enum class REGION : int32_t { KOREA = 0, CONSENT = 1, OTHER = 2 };
REGION Region();

// The European box was confirmed (either way), or accepted before it asked about statistics.
bool AnsweredEU();
bool AcceptedEU();
// The box's confirmation: the clause (personalised ads) and the statistics as ticked.
void AnswerEU(bool personalisedAds, bool statistics);
// Withdraws everything the box granted: the clause, personalised ads and statistics.
void WithdrawEU();

bool AgreedKR();
// The Korean terms: both required items agreed, the two optional ones as ticked.
void AgreeKR(bool advertisingId, bool statistics);

// The settings' personalised-ads switch: the ad consent, and in the consent region the clause
// the box stored with it.
void SetPersonalisedAds(bool on);

// Whether events may be written now.
bool AnalyticsAllowed();
// The consent that applies was answered, and not with a yes: pending events are dropped.
bool AnalyticsRefused();
void SetAnalytics(bool on);

}  // namespace PrivacyChoices
