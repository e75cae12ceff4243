/*
 * Checks the text lookup twice over: first with small tables written in the tests, then with the
 * table the game ships. The first group pins what a lookup answers for missing keys, missing
 * members, broken input and device codes. The second reads the shipped table, partly through
 * TranslateManager and partly as raw JSON, and checks its coverage, typography and plural forms.
 * The manager is a single shared instance, so a test that loads a table holds a Fresh to reset it.
 * A language must be chosen before a lookup that doesn't name one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/FontLibrary.h"
#include "engine/Resources.h"
#include "ui/TranslateManager.h"

using L = TranslateManager::LANGUAGE_TYPE;

namespace {
// Resets the shared manager on entry and again on leaving the scope, so a table or language does
// not leak into the next test even when an ASSERT returns early.
struct Fresh {
    Fresh() { TranslateManager::ResetForTests(); }
    ~Fresh() { TranslateManager::ResetForTests(); }
};
}  // namespace

TEST(TranslateManager, LooksUpCurrentLanguageAndAnswersNoKeyOtherwise) {
    Fresh f;
    auto& tm = TranslateManager::Instance();
    // Key "a" appears twice on purpose, and its second row has no TH member.
    ASSERT_TRUE(tm.LoadFromText(R"([
        {"Item": "a", "EN": "Best", "KO": "최고", "TH": "สูงสุด"},
        {"Item": "b", "EN": "Score"},
        {"Item": "a", "EN": "Top", "KO": "최고 점수"}
    ])"));
    EXPECT_EQ(tm.GetTranslateText("a"), "No Key_a") << "no language chosen yet";
    tm.SetLanguageData(L::KO);
    EXPECT_EQ(tm.GetTranslateText("a"), "최고 점수") << "the later row wins";
    EXPECT_EQ(tm.GetTranslateText("a", L::EN), "Top");
    // The later row replaces the earlier one whole; members are not merged, so the Thai text of
    // the first row is gone. A known key without a text gives "", an unknown key gives "No Key_"
    // and the key.
    EXPECT_EQ(tm.GetTranslateText("a", L::TH), "") << "later row has no TH: absent text";
    EXPECT_EQ(tm.GetTranslateText("b"), "") << "present key, absent member";
    EXPECT_EQ(tm.GetTranslateText("zzz"), "No Key_zzz");
    EXPECT_EQ(tm.GetTranslateText(""), "No Key_");
    // MAX is not a language, and is answered like an unknown key even though "a" exists.
    EXPECT_EQ(tm.GetTranslateText("a", L::MAX), "No Key_a");
}

TEST(TranslateManager, MalformedTableIsLoggedAndEveryLookupAnswersNoKey) {
    Fresh f;
    // Collects what is logged while it is in scope, so the errors can be counted below.
    Debug::Capture cap;
    auto& tm = TranslateManager::Instance();
    EXPECT_FALSE(tm.LoadFromText("[{\"Item\": \"a\", \"EN\": "));
    // With a language chosen, the "No Key_" answer below comes from the empty table and not from a
    // missing language.
    tm.SetLanguageData(L::EN);
    EXPECT_EQ(tm.GetTranslateText("a"), "No Key_a");
    // Exactly one error: the failed load logs it, and the failed lookup adds none.
    EXPECT_EQ(cap.errors().size(), 1u);
    // Well-formed JSON with odd entries still loads: the row without an Item and the bare number
    // do not make it fail, and "k" is found although its EN is a number.
    EXPECT_TRUE(tm.LoadFromText(R"([{"EN": "no key"}, 5, {"Item": "k", "EN": 3}])"));
    EXPECT_EQ(tm.GetTranslateText("k"), "") << "a non-text member reads as absent";
}

// Case is ignored ("de" and "KO" both match), but the whole code must equal an enumerator's name.
// "zh" and "vi" match none, as the names here are TC, SC and VN, so they fall back to English, as
// do "" and "d e".
TEST(TranslateManager, DeviceCodeMatchesEnumerationNamesExactly) {
    struct Case {
        const char* code;
        L want;
    } cases[] = {{"de", L::DE}, {"pt", L::PT}, {"KO", L::KO}, {"zh", L::EN},
                 {"vi", L::EN}, {"", L::EN},   {"ms", L::MS}, {"d e", L::EN}};
    for (const auto& c : cases)
        EXPECT_EQ(TranslateManager::LanguageFromDeviceCode(c.code), c.want) << c.code;
}

TEST(TranslateManager, ShippedTableCoversEveryKeyInEveryLanguage) {
    Fresh f;
    auto& tm = TranslateManager::Instance();
    tm.Init();
    for (const char* key : {"normal003", "normal004", "normal005", "normal006", "normal007",
                            "normal008", "normal013", "normal017", "normal019", "normal020",
                            "normal034", "normal037", "normal038", "normal042", "normal043"}) {
        // Relies on the languages being numbered from 0 to kLanguageCount - 1, so each index casts
        // to one of them.
        for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
            std::string t = tm.GetTranslateText(key, static_cast<L>(l));
            // Two different gaps are caught: an empty text means the row lacks this language, a
            // "No Key_" prefix means the row itself is missing.
            EXPECT_FALSE(t.empty()) << key << " " << TranslateManager::LanguageName((L)l);
            EXPECT_NE(t.rfind("No Key_", 0), 0u) << key;
        }
    }
}

namespace {
// Turns UTF-8 into code points so that characters can be checked one by one. It expects
// well-formed input and doesn't validate it.
std::u32string U32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length. For "é", bytes C3 A9: C3 >> 5 is 6, so n is 2; the mask
        // 0x7F >> 2 keeps 3, and (3 << 6) | 0x29 gives U+00E9.
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        // The size check keeps a sequence cut off at the end from reading past the string.
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        out.push_back(c);
        i += size_t(n);
    }
    return out;
}
// The texts of a cell: the forms of a counted text ("one:…|other:…"), else the cell itself.
std::vector<std::string> Forms(const std::string& cell) {
    static const char* const kNames[] = {"zero:", "one:", "two:", "few:", "many:", "other:"};
    std::vector<std::string> out;
    size_t at = 0;
    // "<=" lets an empty cell through once, so it comes back as one empty text and not as an empty
    // list; callers use back() on the result.
    while (at <= cell.size()) {
        // Without a further '|' find gives npos, which min turns into the cell's length. The last
        // piece then ends there, and at moves past the end to stop the loop.
        size_t end = std::min(cell.find('|', at), cell.size());
        std::string item = cell.substr(at, end - at);
        bool named = false;
        for (const char* n : kNames)
            if (item.rfind(n, 0) == 0) {
                out.push_back(item.substr(std::string(n).size()));
                named = true;
            }
        // One piece without a known prefix makes the whole cell a plain text, so a '|' inside
        // ordinary wording does not split it.
        if (!named) return {cell};
        at = end + 1;
    }
    return out;
}
// The "{n}" placeholders of a text, in order.
std::string Placeholders(const std::string& s) {
    std::string out;
    // For "Day {0}" the brace is at 4 and its partner at 6, so 3 characters, "{0}", are taken.
    // Several placeholders are joined, which makes their order part of the comparison.
    for (size_t i = s.find('{'); i != std::string::npos; i = s.find('{', i + 1))
        out += s.substr(i, s.find('}', i) - i + 1);
    return out;
}
}  // namespace

// The shipped table as each language's readers expect it: every cell filled with the same
// placeholders as English, the number inside "Day {0}", French spacing before ! ? : %,
// full-width marks in Japanese and Chinese, Thai questions without "?", and a glyph in the
// game's fonts for every character.
TEST(TranslateManager, ShippedTableFollowsEachLanguagesTypography) {
    Fresh f;
    auto text = Resources::LoadText("Table/translate");
    ASSERT_TRUE(text);
    // With exceptions turned off, broken JSON gives a discarded value, which the is_array check
    // below reports as a failure.
    nlohmann::json rows = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(rows.is_array());
    const std::string kLanguages[] = {"EN", "KO", "TC", "SC", "JA", "DE", "ES", "FR", "RU",
                                      "ID", "AR", "MS", "TH", "PT", "TR", "IT", "VN"};
    std::vector<std::string> keys;
    for (const auto& row : rows) {
        const std::string key = row.value("Item", "");
        keys.push_back(key);
        const std::string en = row.value("EN", "");
        for (const std::string& lang : kLanguages) {
            const std::string where = key + " " + lang;
            // ASSERT, not EXPECT: reading a missing or non-text member as a string below would
            // throw.
            ASSERT_TRUE(row.contains(lang) && row[lang].is_string()) << where;
            const std::string cell = row[lang].get<std::string>();
            EXPECT_FALSE(cell.empty()) << where;
            const std::vector<std::string> forms = Forms(cell);
            // Counted texts: the forms that show the number have English's placeholders; a
            // form may name its number in words instead (Arabic one and two).
            const std::string want = Placeholders(Forms(en).back());
            for (const std::string& t : forms) {
                // A cell with a single text is always compared, so a translation that lost its
                // number fails. In a counted cell only the forms that have a placeholder are.
                if (forms.size() == 1 || !Placeholders(t).empty()) {
                    EXPECT_EQ(Placeholders(t), want) << where << " '" << t << "'";
                }
                EXPECT_FALSE(t.empty()) << where;
                const std::u32string u = U32(t);
                for (size_t i = 0; i < u.size(); ++i) {
                    char32_t c = u[i];
                    // A line break needs no glyph.
                    if (c == '\n') continue;
                    bool drawn = false;
                    // One face that has the character is enough, so the search stops at the first.
                    for (int face = 0; face < int(FontLibrary::Face::Count) && !drawn; ++face)
                        drawn = FontLibrary::Provides(FontLibrary::Face(face), true, c);
                    EXPECT_TRUE(drawn) << where << " U+" << std::hex << uint32_t(c);
                    if (lang == "FR" && (c == '!' || c == '?' || c == ':' || c == '%')) {
                        // U+202F is the narrow no-break space, which keeps the mark on the same
                        // line as its word. A mark at the very start of a text fails too.
                        EXPECT_TRUE(i > 0 && u[i - 1] == 0x202F) << where << " '" << t << "'";
                    }
                    if (lang == "JA" || lang == "SC" || lang == "TC") {
                        // Only the ASCII marks are refused; the full-width U+FF01 and U+FF1F pass.
                        EXPECT_TRUE(c != '!' && c != '?') << where << " '" << t << "'";
                    }
                }
                if (lang == "TH") {
                    // The Thai word here already makes the sentence a question, so a "?" right
                    // after it is refused.
                    EXPECT_EQ(t.find("ไหม?"), std::string::npos) << where;
                }
            }
            if (forms.size() > 1) {
                // In "one:a|other:b" the last '|' is at 5 and "other:" starts at 6, so the two
                // sides agree. Any other order gives different positions.
                EXPECT_EQ(cell.find("other:"), cell.rfind('|') + 1) << where << ": other last";
            }
        }
    }
    // The keys are checked first because the loop below simply skips other rows: without a
    // "normal039" row it would pass having checked nothing.
    for (const char* key : {"normal039", "normal210", "normal211", "normal212"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    for (const auto& row : rows) {
        if (row.value("Item", "") != "normal039") continue;
        for (const std::string& lang : kLanguages)
            EXPECT_NE(row[lang].get<std::string>().find("{0}"), std::string::npos) << lang;
    }
}

// Counted texts in the shipped table take the form of the count in each language, with the
// count grouped as the language writes numbers.
TEST(TranslateManager, CountedTextsTakeThePluralFormOfTheCount) {
    Fresh f;
    auto& tm = TranslateManager::Instance();
    tm.Init();
    // The counts sit where the plural rules turn. Russian 21 and 101 take the singular form but
    // 111 does not; Arabic writes 1 and 2 in words without a digit; French counts 0 as singular;
    // Italian 101 is plural. Spanish leaves 5000 ungrouped, while German writes 5.000.
    struct Case {
        L language;
        int64_t count;
        const char* text;
    } cases[] = {
        {L::EN, 0, "0 points"},
        {L::EN, 1, "1 point"},
        {L::EN, 2, "2 points"},
        {L::EN, 21, "21 points"},
        {L::EN, 1500, "1,500 points"},
        {L::RU, 0, "0 очков"},
        {L::RU, 1, "1 очко"},
        {L::RU, 2, "2 очка"},
        {L::RU, 5, "5 очков"},
        {L::RU, 21, "21 очко"},
        {L::RU, 22, "22 очка"},
        {L::RU, 101, "101 очко"},
        {L::RU, 111, "111 очков"},
        {L::RU, 5000, "5\u00A0000 очков"},
        {L::AR, 0, "0 نقطة"},
        {L::AR, 1, "نقطة واحدة"},
        {L::AR, 2, "نقطتان"},
        {L::AR, 5, "5 نقاط"},
        {L::AR, 21, "21 نقطة"},
        {L::AR, 22, "22 نقطة"},
        {L::AR, 101, "101 نقطة"},
        {L::FR, 0, "0 point"},
        {L::FR, 1, "1 point"},
        {L::FR, 2, "2 points"},
        {L::FR, 96350, "96\u202F350 points"},
        {L::PT, 1, "1 ponto"},
        {L::PT, 22, "22 pontos"},
        {L::DE, 1, "1 Punkt"},
        {L::DE, 5000, "5.000 Punkte"},
        {L::ES, 1, "1 punto"},
        {L::ES, 5000, "5000 puntos"},
        {L::IT, 101, "101 punti"},
        {L::KO, 1, "1점 달성"},
        {L::JA, 96350, "スコア 96,350"},
        {L::TR, 1, "1 puan"},
    };
    for (const Case& c : cases) {
        // GetPluralText takes no language here, so the current one has to be set for each case.
        tm.SetLanguageData(c.language);
        EXPECT_EQ(tm.GetPluralText("normal410", c.count), c.text)
            << TranslateManager::LanguageName(c.language) << " " << c.count;
    }
    // The share text: Russian without a counted noun, English by count.
    tm.SetLanguageData(L::RU);
    EXPECT_EQ(tm.GetPluralText("normal411", 21), "Мой результат в Orrivale — 21! Сможешь больше?");
    tm.SetLanguageData(L::EN);
    EXPECT_EQ(tm.GetPluralText("normal411", 1), "I scored 1 point in Orrivale! Can you beat me?");
    EXPECT_EQ(tm.GetPluralText("normal411", 96350),
              "I scored 96,350 points in Orrivale! Can you beat me?");
    // A plain row passes through, its number grouped.
    EXPECT_EQ(tm.GetPluralText("normal039", 1200), "Day 1,200");
}
