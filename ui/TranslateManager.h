#pragma once
// Every interface text in the game's 17 languages, read once from "Table/translate", looked
// up by key for the current language.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Event.h"

class TranslateManager {
  public:
    enum class LANGUAGE_TYPE : int32_t {
        EN = 0,
        KO,
        TC,
        SC,
        JA,
        DE,
        ES,
        FR,
        RU,
        ID,
        AR,
        MS,
        TH,
        PT,
        TR,
        VN,
        IT,
        MAX
    };
    static constexpr int kLanguageCount = static_cast<int>(LANGUAGE_TYPE::MAX);

    static TranslateManager& Instance();
    static void ResetForTests();

    void Init();
    // Parses the table text (the rows of "Table/translate"); answers false on malformed JSON.
    bool LoadData();
    bool LoadFromText(std::string_view json);
    void SetLanguageData(LANGUAGE_TYPE language);
    // Raised after SetLanguageData switched to another language while the game runs (the
    // settings apply a choice at once): views on screen take their texts again.
    static Event<>& eventChangeLanguage();
    LANGUAGE_TYPE current() const { return m_current; }

    std::string GetTranslateText(std::string_view key) const;
    std::string GetTranslateText(std::string_view key, LANGUAGE_TYPE type) const;

    // A count as the current language writes it (grouped digits), in place: buf holds
    // NumberFormat::kMaxLength bytes. Counters that run every frame use this one.
    std::string_view WriteNumber(int64_t value, char* buf) const;
    std::string FormatNumber(int64_t value) const;
    // The text of key in the plural form count takes in the current language (rows written
    // "one:…|few:…|other:…"), with {0} replaced by the grouped count.
    std::string GetPluralText(std::string_view key, int64_t count) const;

    // The enumeration name of a language ("EN", "KO", ...), and the language whose name is
    // exactly the upper-cased device code (anything else reads English).
    static std::string_view LanguageName(LANGUAGE_TYPE type);
    static LANGUAGE_TYPE LanguageFromDeviceCode(std::string_view code);

    std::string m_defaultFont = "GodoB";
    std::string m_thaiFont = "Pridi-Regular";
    bool m_changeFont = false;

  private:
    // An absent text (the row had no member for the language) is stored as nullopt.
    using TextMap = std::unordered_map<std::string, std::optional<std::string>>;
    std::string Lookup(const TextMap* map, std::string_view key) const;

    std::array<TextMap, kLanguageCount> dicTotalLanguege;
    const TextMap* dic_language = nullptr;
    LANGUAGE_TYPE m_current = LANGUAGE_TYPE::EN;
};
