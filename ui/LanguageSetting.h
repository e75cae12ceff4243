#pragma once
// The interface language: the device's, unless the player chose one in the settings (kept in
// the stored preferences, so it holds over the device's at every start).
#include <string>
#include <string_view>

#include "ui/TranslateManager.h"

namespace LanguageSetting {

inline constexpr std::string_view kKeyLanguage = "ORRIVALE_LANGUAGE";

// The player's stored choice, or the device's language.
TranslateManager::LANGUAGE_TYPE StartLanguage(std::string_view deviceCode);
// True when the player chose a language (the device's is not used).
bool HasChoice();
// Stores the choice and applies it at once; the device's language again when automatic.
void Choose(TranslateManager::LANGUAGE_TYPE language);
void ChooseDevice(std::string_view deviceCode);
// The language's name in itself ("Deutsch", "日本語"), as a language list shows it.
std::string_view NativeName(TranslateManager::LANGUAGE_TYPE language);

}  // namespace LanguageSetting
