#include "ads/AdsCountry.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "services/NativeManager.h"

namespace AdsCountry {

std::string DecideWithoutCountry(std::string_view deviceLanguage) {
    // A language is not a place: Korean speakers get the Korean terms; for everyone else the
    // European consent asks the most, so nobody is asked too little.
    return deviceLanguage == "KO" ? "KR" : std::string(kRegionEU);
}

std::string GetCountryCode() {
    std::string country = NativeManager::GetCountryCode();
    if (!country.empty()) return country;
    std::string decided = PlayerPrefs::GetString(kKeyDecided, "");
    if (decided == "KR" || decided == kRegionEU) return decided;
    decided = DecideWithoutCountry(NativeManager::GetLanguageCode());
    Debug::Log("No country from the device: decided " + decided);
    PlayerPrefs::SetString(kKeyDecided, decided);
    PlayerPrefs::Save();
    return decided;
}

bool IsConsentRegion(std::string_view country) {
    return country == kRegionEU ||
           std::find(kConsentRegion.begin(), kConsentRegion.end(), country) != kConsentRegion.end();
}

}  // namespace AdsCountry
