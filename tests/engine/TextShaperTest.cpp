#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Debug.h"
#include "engine/FontLibrary.h"
#include "engine/LineBreaker.h"
#include "engine/TextShaper.h"
#include "engine/TextTexture.h"

namespace {

using Face = FontLibrary::Face;

std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = (unsigned char)s[i];
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        uint32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < n; ++k) c = (c << 6) | ((unsigned char)s[i + k] & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

std::string RunText(const ShapedText& t, const ShapedRun& r) {
    return t.text.substr(r.begin, r.end - r.begin);
}

ShapedText Shape(std::string_view s, int px = 32, int maxWidth = 0, bool bold = false) {
    TextLayoutParams p;
    p.font = "Pridi-Regular";
    p.bold = bold;
    p.pixelSize = px;
    p.maxWidth = maxWidth;
    ShapedText t;
    TextShaper::Shape(s, p, t);
    return t;
}

int Width(std::string_view s, int px = 32) {
    return Shape(s, px).width;
}

// Counts pixels with any coverage in a rendered layout.
int InkPixels(const ShapedText& layout, std::string_view s, int px) {
    TextTexture tex;
    TextLayoutParams p;
    p.font = "Pridi-Regular";
    p.pixelSize = px;
    tex.SetLayout(s, p);
    SDL_Surface* surf = tex.RenderSurface();
    if (!surf) return 0;
    int ink = 0;
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h; ++y) {
        auto* row = (const uint32_t*)((const uint8_t*)surf->pixels + y * surf->pitch);
        for (int x = 0; x < surf->w; ++x) ink += (row[x] >> 24) > 0;
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
    (void)layout;
    return ink;
}

class TextShaperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FontLibrary::EnsureInit());
        FontLibrary::SetLanguage("EN");
    }
    void TearDown() override { FontLibrary::SetLanguage("EN"); }
};

struct ScriptCase {
    const char* name;
    const char* language;
    const char* text;
    Face face;  // the face of the script's letters
};

class ScriptLineTest : public TextShaperTest, public ::testing::WithParamInterface<ScriptCase> {};

// One line per script of the game's languages: every character must come from a face that
// has it (no tofu), the script's letters from the face meant for them, and ink must show.
TEST_P(ScriptLineTest, EveryGlyphComesFromAFaceThatHasIt) {
    const ScriptCase& c = GetParam();
    FontLibrary::SetLanguage(c.language);
    ShapedText t = Shape(c.text);
    ASSERT_FALSE(t.fontsMissing);
    ASSERT_EQ(t.lines.size(), 1u);
    ASSERT_FALSE(t.runs.empty());
    bool sawFace = false;
    for (const ShapedRun& r : t.runs) {
        for (uint32_t cp : CodePoints(RunText(t, r)))
            EXPECT_TRUE(FontLibrary::Provides(r.face, t.bold, cp, r.system))
                << c.name << ": U+" << std::hex << cp << " not in face " << int(r.face);
        sawFace |= r.face == c.face;
        EXPECT_GT(r.width, 0) << c.name << " run '" << RunText(t, r) << "'";
    }
    EXPECT_TRUE(sawFace) << c.name;
    EXPECT_GT(t.width, 0);
    EXPECT_GT(InkPixels(t, c.text, 32), 50) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptLineTest,
    ::testing::Values(
        ScriptCase{"Korean", "KO", "최고 점수 갱신! 다시 할까요?", Face::CJK_KR},
        ScriptCase{"Japanese", "JA", "ゲームオーバー！もう一度遊びますか？", Face::CJK_JP},
        ScriptCase{"ChineseSimplified", "SC", "继续游戏吗？最高分", Face::CJK_SC},
        ScriptCase{"ChineseTraditional", "TC", "繼續遊戲嗎？最高分", Face::CJK_TC},
        ScriptCase{"Thai", "TH", "เล่นอีกครั้ง คะแนน 120", Face::Thai},
        ScriptCase{"Arabic", "AR", "هل تريد المتابعة؟ النقاط 500", Face::Arabic},
        ScriptCase{"Vietnamese", "VN", "Tiếp tục chơi? Điểm cao nhất: 1.250", Face::Latin},
        ScriptCase{"Turkish", "TR", "Yeniden başla: ğ ı ş İ Ç ö ü", Face::Latin},
        ScriptCase{"Cyrillic", "RU", "Продолжить игру? Лучший счёт", Face::Latin},
        ScriptCase{"Latin", "DE", "Weiter spielen? Größte Punktzahl", Face::Latin}),
    [](const ::testing::TestParamInfo<ScriptCase>& p) { return std::string(p.param.name); });

TEST_F(TextShaperTest, LanguageChoosesTheRegionalFaceOnlyForHanText) {
    struct Case {
        const char* language;
        const char* text;
        Face han;
    } cases[] = {
        {"SC", "最高分", Face::CJK_SC},
        {"TC", "最高分", Face::CJK_TC},
        {"zh-TW", "最高分", Face::CJK_TC},
        {"JA", "最高分", Face::CJK_JP},
        {"KO", "最高分", Face::CJK_KR},
        {"EN", "最高分", Face::CJK_KR},
        // Kana or hangul in the text settle it whatever the UI language is.
        {"SC", "最高のスコア", Face::CJK_JP},
        {"JA", "最高 점수", Face::CJK_KR},
    };
    for (const Case& c : cases) {
        FontLibrary::SetLanguage(c.language);
        ShapedText t = Shape(c.text);
        ASSERT_FALSE(t.runs.empty());
        EXPECT_EQ(t.runs.front().face, c.han) << c.language << " " << c.text;
    }
}

TEST_F(TextShaperTest, TurkishLettersComeFromTheLatinFaceEvenBesideHangul) {
    FontLibrary::SetLanguage("KO");
    ShapedText t = Shape("ğış 점수 ĞİŞ");
    for (const ShapedRun& r : t.runs) {
        std::string s = RunText(t, r);
        bool turkish = s.find("ğ") != std::string::npos || s.find("Ğ") != std::string::npos;
        bool hangul = s.find("점") != std::string::npos;
        if (turkish) {
            EXPECT_EQ(r.face, Face::Latin) << s;
        }
        if (hangul) {
            EXPECT_EQ(r.face, Face::CJK_KR) << s;
        }
        EXPECT_FALSE(turkish && hangul) << "one run mixes faces: " << s;
    }
    // The CJK face lacks these letters, which is why the split matters.
    EXPECT_FALSE(FontLibrary::Provides(Face::CJK_KR, false, 0x011F));
}

TEST_F(TextShaperTest, JoinedArabicIsNarrowerThanItsIsolatedLetters) {
    const char* word = "مستحيل";  // letters that all join
    int joined = Width(word);
    int isolated = 0;
    for (uint32_t cp : CodePoints(word)) {
        std::string one;
        // UTF-8 of a two-byte code point.
        one += char(0xC0 | (cp >> 6));
        one += char(0x80 | (cp & 0x3F));
        isolated += Width(one);
    }
    EXPECT_GT(joined, 0);
    EXPECT_LT(joined, isolated * 9 / 10);
    ShapedText t = Shape(word);
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_TRUE(t.runs[0].rtl);
    EXPECT_STREQ(t.runs[0].script, "Arab");
}

TEST_F(TextShaperTest, DigitsInsideArabicRunLeftToRightBetweenTheWords) {
    // Logical: word1, number, word2. Right to left on screen: word1 rightmost, then the
    // number reading left to right, then word2 at the left.
    ShapedText t = Shape("العب 2048 مرة");
    ASSERT_TRUE(t.rtl);
    const ShapedRun *number = nullptr, *first = nullptr, *last = nullptr;
    for (const ShapedRun& r : t.runs) {
        std::string s = RunText(t, r);
        if (s == "2048") number = &r;
        if (s.find("العب") != std::string::npos) first = &r;
        if (s.find("مرة") != std::string::npos) last = &r;
    }
    ASSERT_TRUE(number && first && last);
    EXPECT_FALSE(number->rtl);
    EXPECT_TRUE(first->rtl);
    EXPECT_TRUE(last->rtl);
    EXPECT_LT(last->x, number->x);
    EXPECT_LT(number->x, first->x);
    // Runs tile the line without gaps or overlaps.
    int x = 0;
    for (const ShapedRun& r : t.runs) {
        EXPECT_EQ(r.x, x);
        x += r.width;
    }
}

TEST_F(TextShaperTest, LatinPhraseInsideArabicKeepsItsOrder) {
    ShapedText t = Shape("مرحبا Block Star 3 شكرا");
    std::vector<std::string> visual;
    for (const ShapedRun& r : t.runs) visual.push_back(RunText(t, r));
    // The whole Latin phrase (digit included) is one left-to-right island.
    bool found = false;
    for (size_t i = 0; i < t.runs.size(); ++i)
        if (visual[i].find("Block Star 3") != std::string::npos) {
            found = true;
            EXPECT_FALSE(t.runs[i].rtl);
        }
    EXPECT_TRUE(found);
    // The second Arabic word is at the far left, the first at the far right.
    EXPECT_NE(visual.front().find("شكرا"), std::string::npos);
    EXPECT_NE(visual.back().find("مرحبا"), std::string::npos);
}

TEST_F(TextShaperTest, ArabicInsideLatinLineIsReversedAsAnIsland) {
    ShapedText t = Shape("Score: مرحبا بك!");
    ASSERT_FALSE(t.rtl);
    ASSERT_GE(t.runs.size(), 2u);
    EXPECT_EQ(RunText(t, t.runs.front()).rfind("Score:", 0), 0u);
    EXPECT_FALSE(t.runs.front().rtl);
    bool sawArabic = false;
    for (const ShapedRun& r : t.runs)
        if (r.face == Face::Arabic) {
            sawArabic = true;
            EXPECT_TRUE(r.rtl);
        }
    EXPECT_TRUE(sawArabic);
}

TEST_F(TextShaperTest, CombiningMarksAddNoWidth) {
    struct Case {
        const char* base;
        const char* marked;
    } cases[] = {
        {"ก", "กี่"},                        // Thai vowel above and tone mark
        {"ทนน", "ที่นั่น"},                    // several stacked marks
        {"e", "e\xCC\x82\xCC\x81"},        // decomposed Vietnamese ế
        {"\xD8\xA8", "\xD8\xA8\xD9\x8E"},  // Arabic beh with fatha
    };
    for (const Case& c : cases) {
        int base = Width(c.base), marked = Width(c.marked);
        EXPECT_GT(base, 0) << c.base;
        // The measure includes ink, so a mark may overhang a pixel or two; a mark drawn
        // as a glyph of its own would add a letter's width.
        EXPECT_NEAR(marked, base, std::max(2, base / 8)) << c.marked;
        ShapedText t = Shape(c.marked);
        EXPECT_EQ(t.runs.size(), 1u) << "a mark left its base's run: " << c.marked;
    }
}

TEST_F(TextShaperTest, ThaiDigitsFallBackToTheLatinFace) {
    // The Thai UI face has no European digits.
    ASSERT_FALSE(FontLibrary::Provides(Face::Thai, false, '5'));
    ShapedText t = Shape("คะแนน 500");
    bool digits = false;
    for (const ShapedRun& r : t.runs)
        if (RunText(t, r).find("500") != std::string::npos) {
            digits = true;
            EXPECT_EQ(r.face, Face::Latin);
        }
    EXPECT_TRUE(digits);
}

TEST_F(TextShaperTest, NewlinesStartLinesOfEqualHeight) {
    ShapedText one = Shape("Best");
    ShapedText three = Shape("Best\nScore\n\n");
    ASSERT_EQ(three.lines.size(), 4u);  // the trailing empty paragraphs are lines too
    EXPECT_EQ(three.lines[1].y, one.lines[0].height);
    EXPECT_EQ(three.height, 4 * one.height);
    EXPECT_EQ(Shape("a\r\nb").lines.size(), 2u);
}

// Concatenated lines (the spaces at wraps dropped) give back the words in order.
std::string Joined(const ShapedText& t) {
    std::string out;
    for (const ShapedLine& l : t.lines) {
        // Lines are single-direction here, so logical order is visual order.
        for (uint32_t i = l.firstRun; i < l.firstRun + l.runCount; ++i)
            out += RunText(t, t.runs[i]);
        out += '|';
    }
    return out;
}

TEST_F(TextShaperTest, WrapsAtSpacesWithinTheWidth) {
    const char* text = "Clear lines to collect stars and complete the constellation";
    const int maxWidth = 200;
    ShapedText t = Shape(text, 24, maxWidth);
    ASSERT_GT(t.lines.size(), 2u);
    for (const ShapedLine& l : t.lines) EXPECT_LE(l.width, maxWidth);
    std::string joined = Joined(t);
    // Breaks only replace spaces: no word is cut.
    for (const char* w : {"Clear", "collect", "complete", "constellation"})
        EXPECT_NE(joined.find(w), std::string::npos) << joined;
    EXPECT_EQ(joined.find(" |"), std::string::npos) << "trailing space kept at a wrap";
    EXPECT_EQ(joined.find("| "), std::string::npos) << "line starts with a space";
}

TEST_F(TextShaperTest, WrapsCjkAndThaiBetweenCharactersNotMarksOrClosers) {
    struct Case {
        const char* language;
        const char* text;
    } cases[] = {
        {"JA", "星座を完成させるとコインがもらえます。もう一度遊びますか、それとも終了しますか。"},
        {"SC", "消除一行或一列即可得分，完成星座可以获得金币。"},
        {"TH", "เก็บดาวเพื่อทำให้กลุ่มดาวสมบูรณ์และรับเหรียญรางวัลมากมาย"},
    };
    const char* noStart[] = {"。",           "、",           "，",           "\xE0\xB8\xB5",
                             "\xE0\xB9\x88", "\xE0\xB8\xB2", "\xE0\xB8\xB1", "\xE0\xB9\x89"};
    for (const Case& c : cases) {
        FontLibrary::SetLanguage(c.language);
        ShapedText t = Shape(c.text, 24, 160);
        EXPECT_GT(t.lines.size(), 2u) << c.text;
        std::string joined = Joined(t);
        std::string plain;
        for (char ch : joined)
            if (ch != '|') plain += ch;
        EXPECT_EQ(plain, c.text);  // nothing lost or added
        for (size_t i = 1; i < t.lines.size(); ++i) {
            const ShapedLine& l = t.lines[i];
            std::string head = RunText(t, t.runs[l.firstRun]);
            for (const char* bad : noStart) EXPECT_NE(head.rfind(bad, 0), 0u) << head;
            EXPECT_LE(l.width, 160);
        }
    }
}

TEST_F(TextShaperTest, WrappedArabicReadsRightToLeftOnEveryLine) {
    const char* words[] = {"اجمع", "النجوم", "لإكمال", "الكوكبة", "واحصل", "على", "500", "عملة"};
    std::string text;
    for (const char* w : words) text += std::string(text.empty() ? "" : " ") + w;
    ShapedText t = Shape(text, 28, 180);
    ASSERT_GT(t.lines.size(), 1u);
    size_t next = 0;  // the next word in reading order
    for (const ShapedLine& l : t.lines) {
        EXPECT_LE(l.width, 180);
        // Collect the line's words from right to left; they must continue the sentence.
        std::string rightToLeft;
        for (uint32_t i = l.firstRun + l.runCount; i-- > l.firstRun;)
            rightToLeft += RunText(t, t.runs[i]);
        size_t pos = 0;
        while (next < std::size(words)) {
            size_t at = rightToLeft.find(words[next], pos);
            if (at == std::string::npos) break;
            pos = at + std::string(words[next]).size();
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(words));
}

TEST_F(TextShaperTest, OverlongWordIsCutBetweenClusters) {
    ShapedText t = Shape("Supercalifragilisticexpialidocious", 24, 120);
    ASSERT_GT(t.lines.size(), 1u);
    for (const ShapedLine& l : t.lines) {
        EXPECT_LE(l.width, 120);
        EXPECT_GT(l.width, 0);
    }
}

TEST_F(TextShaperTest, AlignmentShiftsShorterLines) {
    TextLayoutParams p;
    p.font = "GodoB";
    p.pixelSize = 24;
    ShapedText left, centre, right;
    TextShaper::Shape("Wide first line\nab", p, left);
    p.alignment = TextAlignment::Center;
    TextShaper::Shape("Wide first line\nab", p, centre);
    p.alignment = TextAlignment::Right;
    TextShaper::Shape("Wide first line\nab", p, right);
    const ShapedRun& l = left.runs[left.lines[1].firstRun];
    const ShapedRun& c = centre.runs[centre.lines[1].firstRun];
    const ShapedRun& r = right.runs[right.lines[1].firstRun];
    EXPECT_EQ(l.x, 0);
    EXPECT_NEAR(c.x, (left.width - l.width) / 2, 1);
    EXPECT_EQ(r.x + r.width, right.width);
}

TEST_F(TextShaperTest, BoldIsWiderAndFontNamesPickTheWeight) {
    EXPECT_TRUE(FontLibrary::IsBold("GodoB"));
    EXPECT_FALSE(FontLibrary::IsBold("Pridi-Regular"));
    EXPECT_GT(Shape("Best Score", 32, 0, true).width, Shape("Best Score", 32, 0, false).width);
}

TEST_F(TextShaperTest, UnknownFontNameFallsBackWithOneLogLine) {
    Debug::Capture cap;
    TextLayoutParams p;
    p.font = "NoSuchFont-Heavy";
    p.pixelSize = 20;
    ShapedText a, b;
    TextShaper::Shape("Coins", p, a);
    TextShaper::Shape("Coins", p, b);
    EXPECT_EQ(cap.Count("NoSuchFont-Heavy"), 1u);
    EXPECT_EQ(a.width, Shape("Coins", 20).width);
    EXPECT_GT(a.width, 0);
}

TEST_F(TextShaperTest, MissingFontFilesDrawNothingAndLogOncePerFile) {
    std::string dir = FontLibrary::fontDirectory();
    FontLibrary::SetFontDirectory("/nonexistent-fonts");
    FontLibrary::SetSystemFontsEnabled(false);
    {
        Debug::Capture cap;
        ShapedText t = Shape("Hello 안녕");
        ShapedText again = Shape("Hello 안녕");
        EXPECT_TRUE(t.fontsMissing);
        EXPECT_EQ(t.width, 0);
        EXPECT_EQ(cap.Count("NotoSans-Regular.ttf"), 1u);
        TextTexture tex;
        TextLayoutParams p;
        p.pixelSize = 20;
        tex.SetLayout("Hello", p);
        EXPECT_EQ(tex.RenderSurface(), nullptr);
    }
    FontLibrary::SetSystemFontsEnabled(true);
    FontLibrary::SetFontDirectory(dir);
    EXPECT_FALSE(Shape("Hello").fontsMissing);
}

// The browser fetches the faces of Han and Hangul while the game runs. Until they are in the
// folder their texts wait (no error, one request per face however many texts ask); a chosen
// language asks for its face at once; when the file lands every text is laid out again.
TEST_F(TextShaperTest, FacesFetchedLaterAreAskedOnceAndRelayTextsWhenTheyArrive) {
    namespace fs = std::filesystem;
    const std::string bundled = FontLibrary::fontDirectory();
    const fs::path dir =
        fs::temp_directory_path() / ("orrivale-late-fonts-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& f : fs::directory_iterator(bundled)) {
        const std::string name = f.path().filename().string();
        if (name.rfind("NotoSans-", 0) == 0 || name.rfind("NotoSansThaiUI", 0) == 0)
            fs::copy_file(f.path(), dir / name);
    }
    FontLibrary::SetFontDirectory(dir.string());
    FontLibrary::SetSystemFontsEnabled(false);
    std::vector<std::string> asked;
    FontLibrary::SetFaceRequester([&](std::string_view regular, std::string_view bold) {
        asked.push_back(std::string(regular) + "+" + std::string(bold));
        return true;
    });
    Debug::Capture cap;
    TextTexture tex;
    TextLayoutParams p;
    p.font = "Pridi-Regular";
    p.pixelSize = 32;
    ASSERT_TRUE(tex.SetLayout("Kim \xEC\x95\x88\xEB\x85\x95", p));  // "Kim " + two hangul
    const int waiting = tex.layout().width;
    for (int i = 0; i < 3; ++i) Shape("\xEC\x95\x88\xEB\x85\x95");
    EXPECT_EQ(asked,
              (std::vector<std::string>{"NotoSansCJKkr-Regular.otf+NotoSansCJKkr-Bold.otf"}));
    EXPECT_TRUE(cap.errors().empty()) << cap.errors().front();
    EXPECT_FALSE(tex.SetLayout("Kim \xEC\x95\x88\xEB\x85\x95", p));  // nothing changed yet

    FontLibrary::SetLanguage("JA");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "NotoSansCJKjp-Regular.otf+NotoSansCJKjp-Bold.otf");
    FontLibrary::SetLanguage("AR");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], "NotoSansArabicUI-Regular.ttf+NotoSansArabicUI-Bold.ttf");
    FontLibrary::SetLanguage("EN");
    EXPECT_EQ(asked.size(), 3u);  // a Latin language asks for nothing

    const uint64_t epoch = FontLibrary::faceEpoch();
    FontLibrary::FaceFileArrived("NotoSansCJKkr-Bold.otf", false);  // a failed fetch: still waiting
    EXPECT_EQ(FontLibrary::faceEpoch(), epoch);
    fs::copy_file(fs::path(bundled) / "NotoSansCJKkr-Regular.otf",
                  dir / "NotoSansCJKkr-Regular.otf");
    FontLibrary::FaceFileArrived("NotoSansCJKkr-Regular.otf", true);
    EXPECT_GT(FontLibrary::faceEpoch(), epoch);
    EXPECT_TRUE(tex.SetLayout("Kim \xEC\x95\x88\xEB\x85\x95", p));  // laid out again
    ASSERT_EQ(tex.layout().runs.size(), 2u);
    EXPECT_EQ(tex.layout().runs[1].face, Face::CJK_KR);
    EXPECT_GT(tex.layout().width, waiting + 20);
    EXPECT_FALSE(tex.layout().fontsMissing);

    FontLibrary::SetFaceRequester(nullptr);
    FontLibrary::SetSystemFontsEnabled(true);
    FontLibrary::SetFontDirectory(bundled);
    fs::remove_all(dir);
}

// The bundled faces hold only the glyphs of the game's own texts. A player's name may need
// others: the face's full system font draws them, and what no font has shows as a box and
// is logged once.
TEST_F(TextShaperTest, GlyphsOutsideTheBundledCutFallBackToTheSystemFont) {
    const uint32_t rare = 0xBDC1;  // a hangul syllable no text of the game uses
    ASSERT_FALSE(FontLibrary::Provides(Face::CJK_KR, false, rare));
    if (!FontLibrary::IsAvailable(Face::CJK_KR, false, true))
        GTEST_SKIP() << "no system CJK font installed";
    Debug::Capture cap;
    ShapedText t = Shape("Kim \xEB\xB7\x81");
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[0].face, Face::Latin);
    EXPECT_FALSE(t.runs[0].system);  // the bundled cut keeps Latin
    EXPECT_EQ(t.runs[1].face, Face::CJK_KR);
    EXPECT_TRUE(t.runs[1].system);
    EXPECT_GT(t.runs[1].width, 20);
    EXPECT_FALSE(t.fontsMissing);
    EXPECT_GT(InkPixels(t, "\xEB\xB7\x81", 32), 50);
    EXPECT_EQ(cap.Count("No font has a glyph"), 0u);
}

TEST_F(TextShaperTest, AGlyphNoFontHasShowsAsABoxAndIsLoggedOnce) {
    FontLibrary::SetSystemFontsEnabled(false);
    {
        Debug::Capture cap;
        // Without the system fonts the rare syllable has no font at all.
        ShapedText t = Shape("Kim \xEB\xB7\x81");
        Shape("Lee \xEB\xB7\x81");
        EXPECT_EQ(cap.Count("U+BDC1"), 1u);
        ASSERT_FALSE(t.runs.empty());
        EXPECT_FALSE(t.runs.back().system);
        EXPECT_GT(t.runs.back().width, 0);  // the face's box, not nothing
    }
    FontLibrary::SetSystemFontsEnabled(true);
    Debug::Capture cap;
    ShapedText t = Shape("\xF4\x8F\xBF\xBD");  // U+10FFFD: a private code no font has
    EXPECT_GT(t.width, 0);
    EXPECT_EQ(cap.Count("U+10FFFD"), 1u);
}

TEST_F(TextShaperTest, InvisibleFormatCharactersDrawNothingAndSteerLayout) {
    // A byte order mark neither turns the paragraph around nor takes width.
    ShapedText bom = Shape("\xEF\xBB\xBFScore");
    EXPECT_FALSE(bom.rtl);
    EXPECT_NEAR(bom.width, Width("Score"), 1);
    // A right-to-left mark sets the paragraph's direction ahead of its first letter.
    EXPECT_TRUE(Shape("\xE2\x80\x8F"
                      "Score 100")
                    .rtl);
    EXPECT_FALSE(Shape("Score 100").rtl);
    // Zero-width spaces are where Thai lines may break, and they draw nothing.
    const char* word = "รางวัล";
    std::string text;
    for (int i = 0; i < 6; ++i) text += std::string(i ? "\xE2\x80\x8B" : "") + word;
    ShapedText t = Shape(text, 24, Width(word, 24) * 5 / 2);  // two and a half words
    ASSERT_GT(t.lines.size(), 1u);
    for (const ShapedLine& l : t.lines) {
        std::string line;
        for (uint32_t i = l.firstRun; i < l.firstRun + l.runCount; ++i)
            line += RunText(t, t.runs[i]);
        // Every line holds whole words: without the zero-width spaces, repeats of the word.
        std::string visible;
        for (size_t at = 0; at < line.size(); ++at)
            if (line.compare(at, 3, "\xE2\x80\x8B") == 0)
                at += 2;
            else
                visible += line[at];
        std::string repeats;
        while (repeats.size() < visible.size()) repeats += word;
        EXPECT_EQ(visible, repeats);
    }
}

TEST_F(TextShaperTest, InvalidUtf8DoesNotBreakLayout) {
    ShapedText t = Shape(std::string("ok\xFF\xC3(x\xE2\x82", 9));
    EXPECT_GT(t.width, 0);
    EXPECT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(Shape("").width, 0);
}

}  // namespace

namespace {

// The words of each line of a wrapped layout.
std::vector<std::string> LineTexts(const ShapedText& t) {
    std::vector<std::string> out;
    for (const ShapedLine& l : t.lines) {
        uint32_t b = UINT32_MAX, e = 0;
        for (uint32_t r = l.firstRun; r < l.firstRun + l.runCount; ++r) {
            b = std::min(b, t.runs[r].begin);
            e = std::max(e, t.runs[r].end);
        }
        out.push_back(b < e ? t.text.substr(b, e - b) : std::string());
    }
    return out;
}

}  // namespace

// Wrapped lines are balanced: the line count greedy breaking needs, no last word left alone
// when a better break exists, and lines of similar width.
TEST_F(TextShaperTest, WrappedLinesAreBalancedWithoutAStrandedWord) {
    struct Case {
        const char* language;
        const char* text;
        const char* lone;  // what greedy breaking would leave alone on the last line
    } cases[] = {
        {"EN", "A new block has joined the game!", "game!"},
        {"EN", "Bitte versuche es später noch einmal.", "einmal."},
        {"SC", "如果喜欢这款游戏，请给我们评分。", "分。"},
        {"EN", "Un nouveau bloc entre en jeu\u202F!", "!"},
    };
    for (const Case& c : cases) {
        FontLibrary::SetLanguage(c.language);
        // The width at which the whole text misses one line by its last word.
        std::string head(c.text, std::string_view(c.text).rfind(c.lone));
        while (!head.empty() && head.back() == ' ') head.pop_back();
        const int maxWidth = Width(head, 24) + 2;
        ShapedText t = Shape(c.text, 24, maxWidth);
        ASSERT_EQ(t.lines.size(), 2u) << c.text;
        std::vector<std::string> lines = LineTexts(t);
        EXPECT_NE(lines.back(), c.lone) << c.text;
        for (const ShapedLine& l : t.lines) EXPECT_LE(l.width, maxWidth) << c.text;
        int narrow = std::min(t.lines[0].width, t.lines[1].width);
        EXPECT_GT(narrow * 3, t.width) << c.text << ": " << lines[0] << " | " << lines[1];
        // A narrow no-break space never breaks.
        for (const std::string& s : lines) EXPECT_NE(s.rfind("!", 0), 0u) << c.text;
    }
    FontLibrary::SetLanguage("EN");
}

// One word per line is the best a two-word text can do in two lines: it still wraps, and
// an overlong single word is still cut.
TEST_F(TextShaperTest, BalancingKeepsWhatCannotBeBalanced) {
    ShapedText t = Shape("Kreuz Südens", 24, Width("Südens", 24) + 1);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(LineTexts(t)[0], "Kreuz");
    ShapedText cut = Shape("Sternbildvollständigkeit", 24, 120);
    EXPECT_GT(cut.lines.size(), 1u);
    for (const ShapedLine& l : cut.lines) EXPECT_LE(l.width, 120);
}

namespace {

// The runs of a one-line layout from left to right, joined with '|'.
std::string VisualRuns(const ShapedText& t) {
    std::string out;
    for (const ShapedRun& r : t.runs) out += (out.empty() ? "" : "|") + RunText(t, r);
    return out;
}

// A line may start at these code point offsets of the paragraph (LineBreaker's answer).
std::vector<size_t> BreakOffsets(std::string_view s, const char* lang) {
    std::vector<uint32_t> cps = CodePoints(s);
    std::vector<uint8_t> allow;
    LineBreaker::Breaks(cps.data(), cps.size(), lang, allow);
    std::vector<size_t> out;
    for (size_t i = 0; i < allow.size(); ++i)
        if (allow[i]) out.push_back(i);
    return out;
}

bool Contains(const std::vector<size_t>& v, size_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// Where numbers, percentages, Latin names and brackets land inside right-to-left text.
TEST_F(TextShaperTest, BidiPlacesNumbersAndNamesByTheUnicodeAlgorithm) {
    struct Case {
        const char* text;
        bool rtl;            // the paragraph's direction
        const char* visual;  // runs left to right
    } cases[] = {
        // A bare percentage after Arabic words reads "%0" (the sign after the number in
        // reading order); the table isolates it left to right to show "0%".
        {"مكتمل 0%", true, "%|0|مكتمل "},
        {"مكتمل \u20660%\u2069", true, "\u2069|0%|مكتمل \u2066"},
        {"\u206645%\u2069 مكتمل", true, " مكتمل|\u2069|45%|\u2066"},
        // A grouped number is one left-to-right island, the words around it right to left.
        {"لديك 96,350 نقطة", true, " نقطة|96,350|لديك "},
        // A leading plus sign ends up on the number's right: rows put the number inside words.
        {"+300 عملة", true, " عملة|300|+"},
        // A Latin player name isolated inside Arabic keeps its own order and its digits.
        {"فاز \u2068Ann 2\u2069!", true, "\u2069!|Ann 2|فاز \u2068"},
        // An Arabic name isolated inside English reads right to left as a whole.
        {"Winner: \u2068سارة 7\u2069", false, "Winner: \u2068|7|سارة |\u2069"},
        // Brackets around an English word in Arabic: the right-to-left ones are drawn
        // mirrored, so the pair still encloses the word.
        {"اللاعب (Ann)", true, ")|Ann|(|اللاعب "},
    };
    for (const Case& c : cases) {
        ShapedText t = Shape(c.text);
        EXPECT_EQ(t.rtl, c.rtl) << c.text;
        EXPECT_EQ(VisualRuns(t), c.visual) << c.text;
    }
}

// Thai words from the dictionary (no zero-width spaces in the text), Japanese and Chinese
// between characters but never before closing marks or small kana.
TEST_F(TextShaperTest, LineBreaksFollowWordsAndLineStartRules) {
    ASSERT_TRUE(LineBreaker::HasThaiDictionary());
    struct Case {
        const char* text;
        const char* lang;
        std::vector<size_t> allowed;    // offsets (code points) that must allow a break
        std::vector<size_t> forbidden;  // offsets that must not
    } cases[] = {
        // เพื่อ|เลือก|เกม: never เพื่/อ or เก/ม.
        {"เพื่อเลือกเกม", nullptr, {5, 10}, {1, 2, 3, 4, 6, 11, 12}},
        // ภาพ|ผล|คะแนน: never ภา/พ.
        {"ภาพผลคะนน", nullptr, {3, 5}, {1, 2, 4}},
        // 名前を決めて。」 : between ideographs, not before 。 or 」.
        {"名前を決めて。」", "ja", {1, 2, 3}, {6, 7}},
        // ちょっと待って！ : not before the small kana ょ, っ, nor before ！.
        {"ちょっと待って！", "ja", {3, 4}, {1, 2, 5, 7}},
        // 已复制（图片）、完成 : not after （, not before ） or 、.
        {"已复制（图片）、完成", "zh", {1, 2, 3, 8, 9}, {4, 6, 7}},
        // Latin: only after spaces; hyphenated words after the hyphen.
        {"Tap to play-again", nullptr, {4, 7, 12}, {1, 5, 11}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> got = BreakOffsets(c.text, c.lang);
        for (size_t a : c.allowed) EXPECT_TRUE(Contains(got, a)) << c.text << " at " << a;
        for (size_t f : c.forbidden) EXPECT_FALSE(Contains(got, f)) << c.text << " at " << f;
    }
}

// The layout wraps Thai text without zero-width spaces at words only.
TEST_F(TextShaperTest, ThaiWithoutMarksWrapsBetweenWords) {
    FontLibrary::SetLanguage("TH");
    // เราและพันธมิตรโฆษณาใช้ข้อมูลอุปกรณ์เพื่อแสดงโฆษณาและปรับปรุงเกม
    const char* text = "เราและพันธมิตรโฆษณาใช้ข้อมูลอุปกรณ์เพื่อแสดงโฆษณาและปรับปรุงเกม";
    std::vector<uint32_t> cps = CodePoints(text);
    std::vector<uint8_t> allow;
    LineBreaker::Breaks(cps.data(), cps.size(), nullptr, allow);
    for (int width : {120, 160, 220}) {
        ShapedText t = Shape(text, 24, width);
        ASSERT_GT(t.lines.size(), 1u) << width;
        size_t cp = 0;
        for (size_t i = 0; i < t.lines.size(); ++i) {
            const ShapedLine& l = t.lines[i];
            std::string line;
            for (uint32_t r = l.firstRun; r < l.firstRun + l.runCount; ++r)
                line += RunText(t, t.runs[r]);
            if (i > 0) {
                EXPECT_TRUE(allow[cp]) << "line starts inside a word: " << line;
            }
            cp += CodePoints(line).size();
            EXPECT_LE(l.width, width);
        }
        EXPECT_EQ(cp, cps.size());
    }
}
