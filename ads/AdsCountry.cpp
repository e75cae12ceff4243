/*
 * Reads the country code from the device bridge and checks it against a fixed list.
 */
#include "ads/AdsCountry.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "services/NativeManager.h"

namespace AdsCountry {

std::string GetCountryCode() {
    return NativeManager::GetCountryCode();
}

// The comparison is exact: "DE" matches, while "de" and an empty code do not.
bool IsConsentRegion(const std::string& country) {
    // The size must equal the number of entries. Spare slots would hold empty text and match an
    // unknown country.
    static constexpr std::array<std::string_view, 33> kRegion{
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
        "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
        "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH", "EU"};
    return std::find(kRegion.begin(), kRegion.end(), country) != kRegion.end();
}

}  // namespace AdsCountry
