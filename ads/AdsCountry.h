#pragma once
// The player's country, decided once for everything that depends on it: which consent screens
// start-up shows, whether the ad network's consent form applies, and what analytics may record.
// The device's country when it names one; otherwise a decision made at the first start from the
// device's language and stored, so every later start (and every service) reads the same.
#include <array>
#include <string>
#include <string_view>

namespace AdsCountry {

// Where the decision made without a country is kept.
inline constexpr std::string_view kKeyDecided = "ORRIVALE_DECIDED_COUNTRY";
// What the decision answers for the European consent region as a whole.
inline constexpr std::string_view kRegionEU = "EU";

// The European Economic Area, the United Kingdom and Switzerland: the countries whose players
// are asked before anything personal is used. The one list of them in the game.
inline constexpr std::array<std::string_view, 32> kConsentRegion{
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};

// Upper-case ISO 3166 code ("DE"), kRegionEU, or "KR": never empty.
std::string GetCountryCode();
// Without a country: Korean -> "KR"; a language of the consent region, and any other, ->
// kRegionEU, the strictest answer. deviceLanguage as NativeManager answers it (upper case).
std::string DecideWithoutCountry(std::string_view deviceLanguage);
// The consent region's countries, and kRegionEU itself.
bool IsConsentRegion(std::string_view country);

}  // namespace AdsCountry
