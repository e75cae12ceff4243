/*
 * Turns a JSON table of rows into one key-to-text map per language and answers lookups from the
 * map of the chosen one. Init fills the maps and SetLanguageData points dic_language at one of
 * them; until the latter has run, a lookup that names no language yields the "No Key_" text.
 * Number and plural formatting follow m_current, which starts as English.
 */
#include "ui/TranslateManager.h"

#include <fmt/format.h>

#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/FontLibrary.h"
#include "engine/LayoutDirection.h"
#include "engine/Resources.h"
#include "util/NumberFormat.h"
#include "util/PluralRules.h"

namespace {
// The order must match LANGUAGE_TYPE, because its values are cast to indexes into this array. The
// same strings are the column names in the table rows and the language names handed to the font,
// number and plural code.
constexpr std::array<std::string_view, TranslateManager::kLanguageCount> kNames = {
    "EN", "KO", "TC", "SC", "JA", "DE", "ES", "FR", "RU",
    "ID", "AR", "MS", "TH", "PT", "TR", "VN", "IT"};

std::unique_ptr<TranslateManager>& Slot() {
    static std::unique_ptr<TranslateManager> s;
    return s;
}
}  // namespace

TranslateManager& TranslateManager::Instance() {
    auto& s = Slot();
    if (!s) s = std::make_unique<TranslateManager>();
    return *s;
}

// The reading direction is kept outside the instance, so dropping the instance alone would leave
// it switched on after a test in Arabic.
void TranslateManager::ResetForTests() {
    Slot().reset();
    LayoutDirection::SetRightToLeft(false);
}

void TranslateManager::Init() {
    m_changeFont = false;
    LoadData();
}

bool TranslateManager::LoadData() {
    auto text = Resources::LoadText("Table/translate");
    if (!text) {
        Debug::LogError("No file path : Table/translate");
        for (auto& m : dicTotalLanguege) m.clear();
        return false;
    }
    return LoadFromText(*text);
}

bool TranslateManager::LoadFromText(std::string_view json) {
    for (auto& m : dicTotalLanguege) m.clear();
    // With exceptions turned off, malformed text gives a discarded value instead of a throw. The
    // maps are already empty by then, so a failed load leaves no old texts behind.
    nlohmann::json rows = nlohmann::json::parse(json, nullptr, false);
    if (rows.is_discarded() || !rows.is_array()) {
        Debug::LogError("Table/translate : not a JSON array of rows");
        return false;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        auto item = row.is_object() ? row.find("Item") : row.end();
        if (!row.is_object() || item == row.end() || !item->is_string()) {
            Debug::LogError(fmt::format("Table/translate row {} : no Item key", r));
            continue;
        }
        const std::string key = item->get<std::string>();
        for (int l = 0; l < kLanguageCount; ++l) {
            auto it = row.find(std::string(kNames[l]));
            std::optional<std::string> text;
            // A missing or non-string cell still stores its key, with nullopt, so Lookup returns
            // an empty string for it and not "No Key_". When two rows share a key, the later one
            // replaces the earlier in all languages.
            if (it != row.end() && it->is_string()) text = it->get<std::string>();
            dicTotalLanguege[l][key] = std::move(text);
        }
    }
    if (dic_language) dic_language = &dicTotalLanguege[static_cast<int>(m_current)];
    return true;
}

void TranslateManager::SetLanguageData(LANGUAGE_TYPE language) {
    int l = static_cast<int>(language);
    if (l < 0 || l >= kLanguageCount) {
        Debug::LogError(fmt::format("SetLanguageData : no language {}", l));
        return;
    }
    // False on the first call, while dic_language is still null, so picking the startup language
    // raises no event.
    const bool changed = dic_language && m_current != language;
    m_current = language;
    dic_language = &dicTotalLanguege[l];
    // Han characters take the face of the chosen language (Japanese, Korean or Chinese).
    FontLibrary::SetLanguage(std::string(kNames[l]));
    LayoutDirection::SetRightToLeft(language == LANGUAGE_TYPE::AR);
    // Raised last, so listeners that fetch their texts again already get the new map, font and
    // direction.
    if (changed) eventChangeLanguage().Invoke();
}

Event<>& TranslateManager::eventChangeLanguage() {
    static Event<> e;
    return e;
}

std::string TranslateManager::Lookup(const TextMap* map, std::string_view key) const {
    if (!key.empty() && map) {
        auto it = map->find(std::string(key));
        if (it != map->end()) return it->second.value_or(std::string());
    }
    return fmt::format("No Key_{}", key);
}

std::string TranslateManager::GetTranslateText(std::string_view key) const {
    return Lookup(dic_language, key);
}

std::string TranslateManager::GetTranslateText(std::string_view key, LANGUAGE_TYPE type) const {
    int l = static_cast<int>(type);
    if (l < 0 || l >= kLanguageCount) return fmt::format("No Key_{}", key);
    return Lookup(&dicTotalLanguege[l], key);
}

std::string_view TranslateManager::LanguageName(LANGUAGE_TYPE type) {
    int l = static_cast<int>(type);
    return (l >= 0 && l < kLanguageCount) ? kNames[l] : std::string_view("MAX");
}

// "ko" becomes "KO" and matches index 1, while "ko-KR" equals no name and gives EN.
TranslateManager::LANGUAGE_TYPE TranslateManager::LanguageFromDeviceCode(std::string_view code) {
    std::string upper(code);
    for (char& c : upper) c = (char)std::toupper((unsigned char)c);
    for (int l = 0; l < kLanguageCount; ++l)
        if (kNames[l] == upper) return static_cast<LANGUAGE_TYPE>(l);
    return LANGUAGE_TYPE::EN;
}

// The result points into buf and is valid only as long as buf is.
std::string_view TranslateManager::WriteNumber(int64_t value, char* buf) const {
    return {buf, NumberFormat::Write(value, LanguageName(m_current), buf)};
}

std::string TranslateManager::FormatNumber(int64_t value) const {
    return NumberFormat::Format(value, LanguageName(m_current));
}

// The form is chosen first and the number put in afterwards, at the first {0} only: "{0} coins"
// with a count written as 5 becomes "5 coins". A form without {0} is returned unchanged.
std::string TranslateManager::GetPluralText(std::string_view key, int64_t count) const {
    const std::string forms = GetTranslateText(key);
    std::string text(PluralRules::Select(forms, count, LanguageName(m_current)));
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, FormatNumber(count));
    return text;
}
