/*
 * Decides which language the interface starts in and keeps the player's choice in PlayerPrefs. The
 * choice is stored as the language's name, and StoredChoice turns it back into the enum value for
 * both StartLanguage and HasChoice. Choosing a language or returning to the device's saves the
 * preferences first and then switches TranslateManager. Native names come from a table loaded on
 * first use.
 */
#include "ui/LanguageSetting.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"

namespace LanguageSetting {

namespace {
using LANGUAGE = TranslateManager::LANGUAGE_TYPE;

// Each language's name in itself, from "Table/languages" (read once; the code name when the
// table or a row is missing).
const std::array<std::string, TranslateManager::kLanguageCount>& NativeNames() {
    // A function-local static: the lambda runs on the first call only, and later calls return the
    // same array.
    static const std::array<std::string, TranslateManager::kLanguageCount> names = [] {
        std::array<std::string, TranslateManager::kLanguageCount> out;
        nlohmann::json table;
        if (auto text = Resources::LoadText("Table/languages"))
            table = nlohmann::json::parse(*text, nullptr, false);
        // Covers a missing file and malformed JSON alike. Parsing without exceptions yields a
        // discarded value, which is no object, so every language falls back to its code name.
        if (!table.is_object()) Debug::LogError("No file path : Table/languages");
        for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
            const std::string code(TranslateManager::LanguageName(static_cast<LANGUAGE>(l)));
            auto it = table.is_object() ? table.find(code) : table.end();
            out[size_t(l)] = table.is_object() && it != table.end() && it->is_string()
                                 ? it->get<std::string>()
                                 : code;
        }
        return out;
    }();
    return names;
}

// The stored choice, when it names a language.
bool StoredChoice(LANGUAGE& out) {
    const std::string name = PlayerPrefs::GetString(kKeyLanguage, "");
    if (name.empty()) return false;
    // Matching by name rather than by number keeps a stored choice valid if the enum is reordered.
    // A name that matches no language counts as no choice, and out is left untouched.
    for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
        if (TranslateManager::LanguageName(static_cast<LANGUAGE>(l)) == name) {
            out = static_cast<LANGUAGE>(l);
            return true;
        }
    }
    return false;
}
}  // namespace

LANGUAGE StartLanguage(std::string_view deviceCode) {
    LANGUAGE chosen = LANGUAGE::EN;
    // The EN above is only an initial value; without a stored choice the device code decides.
    if (StoredChoice(chosen)) return chosen;
    return TranslateManager::LanguageFromDeviceCode(deviceCode);
}

bool HasChoice() {
    LANGUAGE l = LANGUAGE::EN;
    return StoredChoice(l);
}

void Choose(LANGUAGE language) {
    // Has to be written with LanguageName, because StoredChoice compares against that same
    // spelling.
    PlayerPrefs::SetString(kKeyLanguage, TranslateManager::LanguageName(language));
    PlayerPrefs::Save();
    TranslateManager::Instance().SetLanguageData(language);
}

void ChooseDevice(std::string_view deviceCode) {
    // Removing the key, rather than storing the device's language, makes HasChoice false and lets
    // later starts follow the device.
    PlayerPrefs::DeleteKey(kKeyLanguage);
    PlayerPrefs::Save();
    TranslateManager::Instance().SetLanguageData(
        TranslateManager::LanguageFromDeviceCode(deviceCode));
}

std::string_view NativeName(LANGUAGE language) {
    const int l = static_cast<int>(language);
    // A value outside the enum's range gives an empty view. Otherwise the view points into the
    // static array, so it stays valid after the call.
    return l >= 0 && l < TranslateManager::kLanguageCount
               ? std::string_view(NativeNames()[size_t(l)])
               : std::string_view();
}

}  // namespace LanguageSetting
