// Names made safe to store and draw.
#include <gtest/gtest.h>

#include <string>

#include "services/PlayerName.h"

namespace {

// Checks how a raw player name becomes one that can be stored and drawn. The table pushes raw
// names through Clean and compares the whole result, while the tests below it cover the visibility
// check, the removal of the last character and the character count. All of them count in code
// points, not bytes.
struct NameCase {
    const char* label;
    std::string raw;
    std::string clean;
};

class PlayerNameClean : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlayerNameClean, KeepsWhatDrawsAndDropsWhatHidesOrReorders) {
    EXPECT_EQ(PlayerName::Clean(GetParam().raw), GetParam().clean);
}

// The control character row passes its length of 9 so that the string takes in every byte up to
// the final \x7f. The row with 30 leading spaces shows that trimmed spaces do not use up the
// limit: the text after them loses just its last character, and loses it whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerNameClean,
    ::testing::Values(NameCase{"empty", "", ""}, NameCase{"spaces only", "   \t ", ""},
                      NameCase{"trimmed and single spaced", "  Ann   Lee ", "Ann Lee"},
                      NameCase{"quotes and SQL stay text", "O'Neil\"; DROP--", "O'Neil\"; DROP--"},
                      NameCase{"control characters", std::string("a\x01\x1b[31mb\x7f", 9),
                               "a[31mb"},
                      NameCase{"right to left kept", "مريم", "مريم"},
                      NameCase{"direction override dropped", "ab\u202Ecd\u2066e", "abcde"},
                      NameCase{"invalid UTF-8 dropped", "ok\xff\xc3", "ok"},
                      NameCase{"overlong encoding dropped", "a\xc0\xafz", "az"},
                      NameCase{"cut at the code point limit", std::string(10 * 1024, 'x'),
                               std::string(PlayerName::kMaxCodepoints, 'x')},
                      NameCase{"multi-byte cut on a boundary",
                               std::string(30, ' ') + "さくらさくらさくらさくらさくらさくらさくら",
                               "さくらさくらさくらさくらさくらさくらさく"}),
    [](const ::testing::TestParamInfo<NameCase>& p) {
        std::string n = p.param.label;
        // Test names may hold letters, digits and underscores, so "spaces only" becomes
        // spaces_only. The cast matters because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!isalnum((unsigned char)c)) c = '_';
        return n;
    });

TEST(PlayerName, OnlyInvisibleCharactersShowNothing) {
    // A combining mark alone shows nothing, but the same mark after a base letter does: U+0E31 is
    // invisible by itself and visible after U+0E01.
    struct Case {
        const char* text;
        bool visible;
    } cases[] = {{"\U000E0041\U000E0042", false},
                 {"\u0301\u0308", false},
                 {"\u00AD\u2061\u061C", false},
                 {"\u0E31\u0E48", false},
                 {"\uFE0F\u200D", false},
                 {"", false},
                 {"Jose\u0301", true},
                 {"\u0E01\u0E31", true},
                 {"\u0645\u0631\u064A\u0645", true}};
    for (const Case& c : cases) EXPECT_EQ(PlayerName::HasVisible(c.text), c.visible) << c.text;
}

TEST(PlayerName, DropLastRemovesOneWholeCodePoint) {
    EXPECT_EQ(PlayerName::DropLast("abさ"), "ab");
    EXPECT_EQ(PlayerName::DropLast("a"), "");
    EXPECT_EQ(PlayerName::DropLast(""), "");
    // One, three and four bytes of UTF-8, so a byte count would give 8.
    EXPECT_EQ(PlayerName::Codepoints("aさ😀"), 3u);
}

}  // namespace
