// Cut texts end with "…" between whole characters as a reader sees them: marks stay on their
// letter, Thai SARA AM on its consonant, Hangul jamo in their syllable, emoji sequences and
// flags whole; right-to-left names end on the left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/FontLibrary.h"
#include "engine/GraphemeBreak.h"
#include "engine/UIText.h"

namespace {

// These are the UTF-8 bytes of U+2026, three of them. The tests below take kEllipsis.size() off a
// shown text to get the kept part, so they count bytes, not characters.
const std::string kEllipsis = "\xE2\x80\xA6";

// Splits a text at the byte offsets that Boundaries reports. The list holds both ends of the text,
// so n characters give n + 1 offsets: "a\r\nb" gives 0, 1, 3, 4 and the pieces "a", "\r\n", "b".
// The loop tests i + 1 < b.size() because b.size() - 1 would wrap around for an empty list.
std::vector<std::string> Clusters(const std::string& s) {
    std::vector<size_t> b;
    GraphemeBreak::Boundaries(s, b);
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < b.size(); ++i) out.push_back(s.substr(b[i], b[i + 1] - b[i]));
    return out;
}

// The expected pieces are compared byte for byte, so a mark attached to the wrong neighbour fails
// as surely as a split one. The two flags are four regional indicators in a row and must pair off
// two by two. The family is three emoji and two joiners, 18 bytes in all, and must come back as
// one piece.
TEST(GraphemeBreak, KeepsWhatReadsAsOneCharacterTogether) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> clusters;
    } cases[] = {
        {"plain", "Ab", {"A", "b"}},
        {"combining acute", "e\xCC\x81x", {"e\xCC\x81", "x"}},
        {"Vietnamese stacked marks", "a\xCC\x82\xCC\x89n", {"a\xCC\x82\xCC\x89", "n"}},
        {"Thai vowel above and SARA AM",
         "\xE0\xB8\x81\xE0\xB8\xB3\xE0\xB8\x99\xE0\xB8\xB5",
         {"\xE0\xB8\x81\xE0\xB8\xB3", "\xE0\xB8\x99\xE0\xB8\xB5"}},
        {"Arabic with harakat", "\xD9\x85\xD9\x8F\xD8\xAD", {"\xD9\x85\xD9\x8F", "\xD8\xAD"}},
        {"Hangul jamo",
         "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8\xE1\x84\x82",
         {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", "\xE1\x84\x82"}},
        {"Hangul syllables", "\xED\x95\x9C\xEA\xB5\xAD", {"\xED\x95\x9C", "\xEA\xB5\xAD"}},
        {"Devanagari vowel sign",
         "\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\xB0",
         {"\xE0\xA4\x95\xE0\xA4\xBE", "\xE0\xA4\xB0"}},
        {"emoji with skin tone",
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDx",
         {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "x"}},
        {"family joined by ZWJ",
         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6",
         {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6"}},
        {"two flags",
         "\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",
         {"\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"}},
        {"heart with VS16", "\xE2\x9D\xA4\xEF\xB8\x8F!", {"\xE2\x9D\xA4\xEF\xB8\x8F", "!"}},
        {"CR LF", "a\r\nb", {"a", "\r\n", "b"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Clusters(c.text), c.clusters) << c.what;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty canvas. The language
// belongs to FontLibrary and outlives the fixture, which is why TearDown puts "EN" back.
class TextEllipsisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FontLibrary::EnsureInit());
        FontLibrary::ResetReportsForTests();
    }
    void TearDown() override { FontLibrary::SetLanguage("EN"); }
    // Builds a one-line text node under the canvas. With wrapping off the width is what forces a
    // cut, and callers may change the node's fields before they read shownText.
    UIText* Name(const std::string& text, float width, int size = 28) {
        auto* t = canvas.AddChild<UIText>("Name");
        t->SetSize({width, 44});
        t->SetFontSize(size);
        t->wrap = false;
        t->ellipsis = true;
        t->alignment = TextAnchor::MiddleLeft;
        t->SetText(text);
        return t;
    }
    Canvas canvas;
};

// Each cut name: the drawn line fits, ends with the ellipsis after a whole cluster of the
// name's start, and keeps as much as fits (one more cluster would not).
TEST_F(TextEllipsisTest, LongNamesEndWithAnEllipsisBetweenWholeCharacters) {
    // The decomposed Vietnamese name holds its accents as separate code points, and the Thai one
    // is full of SARA AM after consonants, so a cut made by code points could separate a letter
    // from its mark there.
    struct Case {
        const char* language;
        std::string name;
    } cases[] = {
        {"EN", "Maximilian-Alexander"},
        {"VN", "Nguy\xE1\xBB\x85n Th\xE1\xBB\x8B Thu Ph\xC6\xB0\xC6\xA1ng"},
        {"VN",
         "Ngu\xCC\x83y\xCC\x82\xCC\x83n Tha\xCC\x80nh Tru\xCC\x81"
         "c"},  // decomposed
        {"TH",
         "\xE0\xB8\xAA\xE0\xB8\xB3\xE0\xB8\xA3\xE0\xB8\xA7\xE0\xB8\x88\xE0\xB8\x99\xE0"
         "\xB8\xB3\xE0\xB8\x81\xE0\xB8\xB3\xE0\xB8\xA5\xE0\xB8\xB3\xE0\xB8\x99\xE0\xB8\xB3"
         "\xE0\xB8\x97\xE0\xB8\xB3\xE0\xB8\x94\xE0\xB8\xB3"},
        {"AR",
         "\xD9\x85\xD9\x8F\xD8\xAD\xD9\x8E\xD9\x85\xD9\x91\xD9\x8E\xD8\xAF \xD8\xB9\xD8"
         "\xA8\xD8\xAF\xD8\xA7\xD9\x84\xD9\x84\xD9\x87 \xD8\xA7\xD9\x84\xD8\xB9\xD8\xAB"
         "\xD9\x85\xD8\xA7\xD9\x86\xD9\x8A"},
        {"KO",
         "\xEA\xB9\x80\xEC\x88\x98\xED\x95\x9C\xEB\xAC\xB4\xEA\xB1\xB0\xEB\xB6\x81\xEC"
         "\x9D\xB4\xEC\x99\x80\xEB\x91\x90\xEB\xA3\xA8\xEB\xAF\xB8"},
        {"JA",
         "\xE3\x82\xA2\xE3\x83\xAC\xE3\x82\xAF\xE3\x82\xB5\xE3\x83\xB3\xE3\x83\x80\xE3"
         "\x83\xBC\xE3\x83\xBB\xE3\x83\x9E\xE3\x82\xAF\xE3\x82\xB7\xE3\x83\x9F\xE3\x83\xAA"
         "\xE3\x82\xA2\xE3\x83\xB3"},
        {"RU",
         "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0\xD0\xBD\xD0\xB4\xD1\x80\xD0"
         "\xB0-\xD0\x95\xD0\xBA\xD0\xB0\xD1\x82\xD0\xB5\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0"},
    };
    for (const Case& c : cases) {
        FontLibrary::SetLanguage(c.language);
        UIText* t = Name(c.name, 200);
        const std::string& shown = t->shownText();
        // Something of the name must remain besides the ellipsis. The check also keeps the size
        // subtractions below from wrapping under zero.
        ASSERT_GT(shown.size(), kEllipsis.size()) << c.name;
        ASSERT_EQ(shown.substr(shown.size() - kEllipsis.size()), kEllipsis) << c.name;
        const std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
        std::vector<size_t> bounds;
        GraphemeBreak::Boundaries(c.name, bounds);
        // The search stops at the first boundary at or past the kept length. If the cut is clean
        // that boundary equals the length: "Maximil" keeps 7 bytes, so at becomes 7 and bounds[7]
        // is 7. A cut inside a character would stop at a larger offset.
        size_t at = 0;
        while (at < bounds.size() && bounds[at] < kept.size()) ++at;
        // This has to stop the test before bounds[at] is read, since the search may run off the
        // end of the list.
        ASSERT_LT(at, bounds.size()) << c.name;
        // What is kept must be the unchanged start of the name.
        EXPECT_EQ(c.name.compare(0, kept.size(), kept), 0) << c.name << " -> " << shown;
        EXPECT_EQ(bounds[at], kept.size()) << c.name << ": cut inside a character: " << shown;
        EXPECT_LE(t->GetTextBounds().width, 200.5f) << c.name << " -> " << shown;
        // One cluster more would not fit (spaces before it go with it: a cut drops them).
        size_t next = at + 1;
        while (next + 1 < bounds.size() && c.name[bounds[next - 1]] == ' ') ++next;
        // The rival text is laid out in a box of 10000 so that it is not cut itself and reports
        // its full width. If "Maximil" was kept, "Maximili…" must need more than 200. If "Ann" was
        // kept of "Ann Lee", the space is skipped and "Ann L…" is measured.
        UIText* longer = Name(c.name.substr(0, bounds[next]) + kEllipsis, 10000);
        EXPECT_GT(longer->preferredWidth(), 200.0f) << c.name << " -> " << shown;
    }
}

TEST_F(TextEllipsisTest, ShortNamesAndTextsWithoutTheFlagAreLeftWhole) {
    EXPECT_EQ(Name("Maximilian-Alexander", 2000)->shownText(), "Maximilian-Alexander");
    UIText* off = Name("Maximilian-Alexander", 100);
    // The flag is a plain field cleared after the text was set, so shownText has to follow its
    // present value.
    off->ellipsis = false;
    EXPECT_EQ(off->shownText(), "Maximilian-Alexander");
    // Narrower than the ellipsis itself: the ellipsis alone.
    EXPECT_EQ(Name("Maximilian", 2)->shownText(), kEllipsis);
}

// The ellipsis is the name's end in its own direction: on the right of a Latin name, on the
// left of an Arabic one (also inside a right-to-left layout).
TEST_F(TextEllipsisTest, TheEllipsisSitsAtTheEndInReadingDirection) {
    // The expected side follows the letters of the name and not the language: the Latin name keeps
    // its ellipsis on the right under "AR", and the Arabic name has it on the left under "EN".
    struct Case {
        const char* language;
        std::string name;
        bool ellipsisLeft;
    } cases[] = {
        {"EN", "Maximilian-Alexander", false},
        {"AR", "Maximilian-Alexander", false},
        {"EN",
         "\xD8\xB9\xD8\xA8\xD8\xAF\xD8\xA7\xD9\x84\xD9\x84\xD9\x87 \xD8\xA7\xD9\x84\xD8\xB9\xD8"
         "\xAB\xD9\x85\xD8\xA7\xD9\x86\xD9\x8A \xD8\xA7\xD9\x84\xD9\x83\xD8\xA8\xD9\x8A\xD8\xB1",
         true},
        {"AR",
         "\xD8\xB9\xD8\xA8\xD8\xAF\xD8\xA7\xD9\x84\xD9\x84\xD9\x87 \xD8\xA7\xD9\x84\xD8\xB9\xD8"
         "\xAB\xD9\x85\xD8\xA7\xD9\x86\xD9\x8A \xD8\xA7\xD9\x84\xD9\x83\xD8\xA8\xD9\x8A\xD8\xB1",
         true},
    };
    for (const Case& c : cases) {
        FontLibrary::SetLanguage(c.language);
        UIText* t = Name(c.name, 180);
        const ShapedText& l = t->layout();
        // With a single line, the x positions of all runs can be compared with each other.
        ASSERT_EQ(l.lines.size(), 1u);
        // The ellipsis is the last character, so the logical end of its run: the run's left
        // end when the run reads right to left.
        const size_t at = l.text.size() - kEllipsis.size();
        // The start values lie outside any expected position, so the first run replaces both.
        int minX = 1 << 30, maxX = -1;
        const ShapedRun* run = nullptr;
        for (const ShapedRun& r : l.runs) {
            minX = std::min(minX, r.x);
            maxX = std::max(maxX, r.x + r.width);
            // A run covers the bytes from begin up to but not including end, so the ellipsis
            // offset belongs to the run that starts there, not to one that ends there.
            if (r.begin <= at && at < r.end) run = &r;
        }
        ASSERT_NE(run, nullptr) << c.name;
        EXPECT_EQ(l.text.substr(at), kEllipsis) << c.name;
        if (c.ellipsisLeft) {
            // Both conditions are needed. The run's direction puts its last character at its own
            // left end, and x == minX puts that end at the left edge of the whole line.
            EXPECT_TRUE(run->rtl && run->x == minX)
                << c.name << ": the ellipsis is not at the left";
        } else {
            // The mirror case: a left-to-right run has its last character at its right end, and
            // that end must be the right edge of the line.
            EXPECT_TRUE(!run->rtl && run->x + run->width == maxX)
                << c.name << ": the ellipsis is not at the right";
        }
    }
}

}  // namespace
