#include "ads/AdsCountry.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/Application.h"

namespace AdsCountry {

std::string GetCountryCode() {
    std::string country = Application::countryOverride();
    if (country.empty()) {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            if (locales[0].language && locales[0].country) country = locales[0].country;
            SDL_free(locales);
        }
    }
    for (char& c : country) c = (char)std::toupper((unsigned char)c);
    return country;
}

bool IsConsentRegion(const std::string& country) {
    static constexpr std::array<std::string_view, 33> kRegion{
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
        "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
        "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH", "EU"};
    return std::find(kRegion.begin(), kRegion.end(), country) != kRegion.end();
}

}  // namespace AdsCountry
