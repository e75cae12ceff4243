#pragma once
// Developer option for pictures of the ads: once the main scene has been up for a second,
// show a rewarded ad or an interstitial (as soon as one has loaded), or open the pause
// popup with its native ad.
#include <optional>
#include <string>

namespace AdDemo {
enum class WHAT : int32_t { REWARD = 0, INTERSTITIAL = 1, PAUSE = 2 };
// "reward", "interstitial" or "pause"; nothing when unknown.
std::optional<WHAT> Parse(const std::string& text);
void Arm(WHAT what);
}  // namespace AdDemo
