#pragma once
// The ads the simulated network serves: our own features, with our own art and texts.
#include <array>
#include <string_view>

struct SimulatedHouseAd {
    std::string_view icon;  // sprite names
    std::string_view image;
    std::string_view headlineKey;  // translation keys
    std::string_view bodyKey;
    std::string_view actionKey;
};

inline constexpr std::array<SimulatedHouseAd, 3> kSimulatedHouseAds{{
    {"ad_icon_constellation", "ad_image_constellation", "normal104", "normal105", "normal106"},
    {"ad_icon_daily", "ad_image_daily", "normal107", "normal108", "normal109"},
    {"ad_icon_perfect", "ad_image_perfect", "normal110", "normal111", "normal112"},
}};
inline constexpr std::string_view kSimulatedAdChoices = "ad_choices";
