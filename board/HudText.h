#pragma once
// Translated texts of the HUD. The translation service is plugged in with SetProvider; until
// then the HUD's two labels answer in English and other keys answer themselves.
#include <functional>
#include <string>
#include <string_view>

namespace HudText {

using Provider = std::function<std::string(std::string_view key)>;

std::string GetTranslateText(std::string_view key);
// An empty provider restores the built-in English labels.
void SetProvider(Provider provider);

}  // namespace HudText
