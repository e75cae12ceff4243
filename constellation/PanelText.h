#pragma once
// The constellation panels' texts: translations by key, and "{0}"-style formats filled in
// safely (a broken format in the table shows its text unfilled instead of failing).
#include <cstdint>
#include <string>
#include <string_view>

namespace PanelText {

std::string Get(std::string_view key);
// The translation of key with {0} replaced by value.
std::string Format(std::string_view key, int32_t value);
std::string FormatText(std::string_view format, int32_t value);

}  // namespace PanelText
