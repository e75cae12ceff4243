/*
 * Checks number grouping and plural forms against tables of expected results, one row per language
 * code. The first test sends each value through both ways of formatting, the one that returns a
 * string and the one that fills a caller's buffer, and expects the same bytes from both. The
 * plural tests first pin which form a count takes, then which piece of a translated row is picked
 * for it. No state is shared between the tests, so a new language needs only new rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "util/NumberFormat.h"
#include "util/PluralRules.h"

namespace {

// Three bytes in UTF-8 against two for the Russian one, so French gives the longest output and
// sets the size a buffer needs.
const char* const kNnbsp = "\xE2\x80\xAF";  // French
const char* const kNbsp = "\xC2\xA0";       // Russian

// Keeps the separator in a literal of its own. A hex escape takes in every hex digit after it, so
// "\xAF" followed directly by "350" would be read as one oversized escape. Calls nest for three
// groups: G(G("1", s, "234"), s, "567").
std::string G(const std::string& a, const char* sep, const std::string& b) {
    return a + sep + b;
}

}  // namespace

TEST(NumberFormatTest, GroupsDigitsByLanguage) {
    struct Case {
        const char* language;
        int64_t value;
        std::string text;
    } cases[] = {
        {"EN", 96350, "96,350"},
        {"EN", 0, "0"},
        {"EN", 999, "999"},
        {"EN", 1000, "1,000"},
        {"EN", 1234567, "1,234,567"},
        {"KO", 128400, "128,400"},
        {"JA", 128400, "128,400"},
        {"SC", 27000, "27,000"},
        {"TC", 27000, "27,000"},
        {"TH", 27000, "27,000"},
        {"MS", 27000, "27,000"},
        {"AR", 96350, "96,350"},
        {"DE", 96350, "96.350"},
        {"IT", 96350, "96.350"},
        {"PT", 1500, "1.500"},
        {"TR", 96350, "96.350"},
        {"ID", 96350, "96.350"},
        {"VN", 96350, "96.350"},
        // Spanish groups from five digits.
        {"ES", 9350, "9350"},
        {"ES", 96350, "96.350"},
        {"ES", 1234567, "1.234.567"},
        {"FR", 96350, G("96", kNnbsp, "350")},
        {"FR", 1234567, G(G("1", kNnbsp, "234"), kNnbsp, "567")},
        {"RU", 96350, G("96", kNbsp, "350")},
        {"EN", -1234, "-1,234"},
        {"EN", std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"EN", std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {"XX", 96350, "96,350"},  // an unknown code reads English
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::Format(c.value, c.language), c.text)
            << c.language << " " << c.value;
        // Sized by the constant callers are meant to use, so a limit set too low shows up here.
        char buf[NumberFormat::kMaxLength];
        size_t n = NumberFormat::Write(c.value, c.language, buf);
        // An ASSERT, because the next line reads n bytes from buf and must not run when n is past
        // its end.
        ASSERT_LE(n, NumberFormat::kMaxLength);
        // The string is built from the returned length, so the test does not rely on a terminating
        // zero.
        EXPECT_EQ(std::string(buf, n), c.text);
    }
    // The widest: the lowest int64 with a three-byte separator between each group.
    char buf[NumberFormat::kMaxLength];
    // With a one-byte sign this comes to 1 + 19 digits + 6 separators of 3 bytes = 38 bytes.
    EXPECT_LE(NumberFormat::Write(std::numeric_limits<int64_t>::min(), "FR", buf),
              NumberFormat::kMaxLength);
}

TEST(PluralRulesTest, FormsForTheCountsThatDifferAcrossLanguages) {
    using F = PluralRules::Form;
    // 21, 22 and 101 are here for the languages that look at the last digits: Russian treats 21
    // like 1 and 22 like 2, while Arabic puts 21 under Many and 101 under Other.
    const int64_t counts[] = {0, 1, 2, 5, 21, 22, 101};
    struct Case {
        const char* language;
        // Matched to counts by index. A new count needs this size raised and a form added to each
        // row; a row left short is filled with the enum's zero value without an error.
        F forms[7];  // for 0, 1, 2, 5, 21, 22, 101
    } cases[] = {
        {"EN", {F::Other, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"DE", {F::Other, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"TR", {F::Other, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"ES", {F::Other, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"IT", {F::Other, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"FR", {F::One, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"PT", {F::One, F::One, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"RU", {F::Many, F::One, F::Few, F::Many, F::One, F::Few, F::One}},
        {"AR", {F::Zero, F::One, F::Two, F::Few, F::Many, F::Many, F::Other}},
        {"KO", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"JA", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"SC", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"TC", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"TH", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"ID", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"MS", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
        {"VN", {F::Other, F::Other, F::Other, F::Other, F::Other, F::Other, F::Other}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(counts); ++i)
            EXPECT_EQ(PluralRules::Name(PluralRules::Of(counts[i], c.language)),
                      PluralRules::Name(c.forms[i]))
                << c.language << " " << counts[i];
    // The teens and the hundreds where Russian and Arabic turn.
    struct Edge {
        const char* language;
        int64_t n;
        F form;
    } edges[] = {
        {"RU", 11, F::Many},      {"RU", 12, F::Many},      {"RU", 14, F::Many},
        {"RU", 111, F::Many},     {"RU", 112, F::Many},     {"RU", 1001, F::One},
        {"AR", 3, F::Few},        {"AR", 10, F::Few},       {"AR", 11, F::Many},
        {"AR", 99, F::Many},      {"AR", 100, F::Other},    {"AR", 103, F::Few},
        {"FR", 1000000, F::Many}, {"ES", 2000000, F::Many}, {"EN", 1000000, F::Other},
    };
    // Russian 11 and 111 are Many although they end in 1, while 1001 is One because its last two
    // digits are 01. Arabic 103 is Few, like 3. A round million is Many in French but Other in
    // English.
    for (const Edge& e : edges)
        EXPECT_EQ(PluralRules::Name(PluralRules::Of(e.n, e.language)), PluralRules::Name(e.form))
            << e.language << " " << e.n;
}

TEST(PluralRulesTest, SelectsTheFormOfTheCount) {
    // A row holds name:text pairs parted by bars. Select returns the text with {0} still in it;
    // filling in the number is left to the caller.
    const char* ru = "one:{0} очко|few:{0} очка|many:{0} очков|other:{0} очка";
    EXPECT_EQ(PluralRules::Select(ru, 1, "RU"), "{0} очко");
    EXPECT_EQ(PluralRules::Select(ru, 21, "RU"), "{0} очко");
    EXPECT_EQ(PluralRules::Select(ru, 22, "RU"), "{0} очка");
    EXPECT_EQ(PluralRules::Select(ru, 25, "RU"), "{0} очков");
    // A form the row lacks falls back to "other"; a row without "other" to its first form.
    EXPECT_EQ(PluralRules::Select("one:{0} point|other:{0} points", 0, "AR"), "{0} points");
    // 7 is Other in English, and this row has no such form, so its first one is used.
    EXPECT_EQ(PluralRules::Select("one:{0} point|few:{0} pts", 7, "EN"), "{0} point");
    // Plain texts, colons and bars included, are answered whole.
    EXPECT_EQ(PluralRules::Select("Score: {0}", 5, "EN"), "Score: {0}");
    // Has both a bar and a colon, but neither "a" nor "b" names a form, so it must not be split.
    EXPECT_EQ(PluralRules::Select("a|b: c", 5, "EN"), "a|b: c");
    EXPECT_EQ(PluralRules::Select("", 5, "EN"), "");
    // A colon inside a form's text stays part of it.
    EXPECT_EQ(PluralRules::Select("one:Day: {0}|other:Days: {0}", 2, "EN"), "Days: {0}");
}
