#pragma once
// The player's country for the consent check, as the device bridge reports it.
#include <string>

namespace AdsCountry {
// Upper-case ISO 3166 code ("DE"), or empty when unknown.
std::string GetCountryCode();
// Countries where the consent form must be shown (EEA, the UK and Switzerland).
bool IsConsentRegion(const std::string& country);
}  // namespace AdsCountry
