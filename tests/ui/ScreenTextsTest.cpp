// Every screen's texts in all 17 languages, laid out headless as the player sees them: per
// text, nothing spills out of its box, no letter is clipped by its texture, no wrapped line
// is left holding a single word (or a lone character, where words are not spaced) when the
// paragraph has more, Thai wraps only between words, no Japanese or Chinese line starts with
// a closing mark, and no text is shrunk far below its neighbours in the same row.
//
// The screens are one table (Screens() below): a screen is a name and a step that opens it
// and answers the node whose texts are checked. New screens join the table with one entry.
// With ORRIVALE_TEXT_SHOTS=<folder> every screen is also saved as <LANG>_<screen>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ads/AdManager.h"
#include "ads/UINativeADItem.h"
#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/EffectTemplates.h"
#include "board/HudText.h"
#include "board/MapManager.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationTemplates.h"
#include "constellation/EventManager.h"
#include "constellation/EventNewBlock.h"
#include "constellation/UIIngameConstellation.h"
#include "constellation/UIPopupConstellation.h"
#include "engine/AccessibilityOptions.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/LayoutDirection.h"
#include "engine/LineBreaker.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TextMesh.h"
#include "engine/TextRender.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "platform/desktop/SimulatedAdCanvas.h"
#include "platform/desktop/SimulatedHouseAds.h"
#include "services/PrivacyChoices.h"
#include "tests/core/CoreFixture.h"
#include "ui/GamePopups.h"
#include "ui/ResultActions.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneTermEU.h"
#include "ui/SceneTermKR.h"
#include "ui/TranslateManager.h"
#include "ui/UIKeyFocus.h"
#include "ui/UIManager.h"
#include "ui/UIPopupBack.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupLeaderboard.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupSettingsText.h"
#include "ui/UIPopupShop.h"
#include "ui/UIPopupSignIn.h"
#include "ui/UIStoreNotice.h"
#include "ui/UIToast.h"
#include "util/CustomTextMesh.h"

namespace {

using LANGUAGE = TranslateManager::LANGUAGE_TYPE;
constexpr float kDt = 1.0f / 60;
// A text may be shrunk to this share of the least shrunk text in its row, no further.
constexpr float kRowFloor = 0.8f;

// ---- Reading laid-out lines --------------------------------------------------------------

std::vector<uint32_t> Decode(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        uint32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        out.push_back(c);
        i += size_t(n);
    }
    return out;
}

bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}
bool IsThai(uint32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}
// Letters and digits of unspaced scripts, one per character (marks and punctuation aside).
bool IsUnspacedLetter(uint32_t c) {
    bool mark = c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
    bool punct = (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F) ||
                 (c >= 0xFF1A && c <= 0xFF20) || c < 0x80 || c == 0x30FC;
    return !mark && !punct;
}

// Space-separated words, or for a text without spaces its characters.
size_t Words(std::string_view s) {
    auto cps = Decode(s);
    bool spaced = std::any_of(cps.begin(), cps.end(), IsSpace);
    size_t n = 0;
    if (spaced) {
        bool in = false;
        for (uint32_t c : cps) {
            if (!IsSpace(c) && !in) ++n;
            in = !IsSpace(c);
        }
        return n;
    }
    for (uint32_t c : cps) n += IsUnspacedLetter(c) ? 1 : 0;
    return n;
}

struct Line {
    std::string text;
    size_t paragraph = 0;
    bool wrapped = false;  // starts where the layout broke, not at an explicit break
};

std::vector<Line> LinesOf(const ShapedText& l) {
    std::vector<Line> out;
    for (const ShapedLine& sl : l.lines) {
        uint32_t b = UINT32_MAX, e = 0;
        for (uint32_t r = sl.firstRun; r < sl.firstRun + sl.runCount; ++r) {
            b = std::min(b, l.runs[r].begin);
            e = std::max(e, l.runs[r].end);
        }
        Line line;
        if (b == UINT32_MAX) {
            // An empty line: only an explicit break makes one.
            line.paragraph = out.empty() ? 0 : out.back().paragraph + 1;
        } else {
            line.paragraph = size_t(std::count(l.text.begin(), l.text.begin() + b, '\n'));
            line.text = l.text.substr(b, e - b);
        }
        line.wrapped = !out.empty() && out.back().paragraph == line.paragraph;
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// ---- One text on a screen ---------------------------------------------------------------

struct TextOnScreen {
    std::string name, text;
    float centerY = 0, height = 0;  // in the screen's units
    float share = 1;                // drawn size over its designed size
};

class ScreenTextsTest : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        AppConfig config;
        config.headless = true;
        config.audio = false;
        // Half the reference canvas: drawing stays cheap; layouts are measured in canvas
        // units and do not depend on the screen.
        config.width = 360;
        config.height = 640;
        app = std::make_unique<App>(config);
        ASSERT_TRUE(app->ok());
        Audio::Init(true);
        UIManager::ResetForTests();
        SceneManager::Reset();
        AdManager::ResetForTests();
        ResultActions::ResetForTests();
        TranslateManager::ResetForTests();
        TranslateManager::Instance().Init();
        HudText::SetProvider([](std::string_view key) {
            return TranslateManager::Instance().GetTranslateText(key);
        });
        RegisterBoardTemplates();
        RegisterEffectTemplates();
        RegisterConstellationTemplates();
        RegisterGamePopups();
        Resources::RegisterTemplate(std::string(UIPopupSignIn::ClassName),
                                    [] { return std::make_unique<UIPopupSignIn>(); });
        Resources::RegisterTemplate(std::string(UIPopupLeaderboard::ClassName),
                                    [] { return std::make_unique<UIPopupLeaderboard>(); });
        ConstellationManager::Instance().Init();
        SceneManager::RegisterScene("Texts", [] {
            auto root = std::make_unique<Node>("Texts");
            root->AddChild<Camera>();
            return root;
        });
        SceneManager::LoadScene("Texts");
        SceneManager::ApplyPendingLoad();
        Node* root = SceneManager::activeRoot();
        map = root->AddChild<MapManager>();
        blocks = root->AddChild<BlockManager>();
        map->Init();
        blocks->Init();
        G().SetState(GAME_STATE::PLAY_FIRST);
        panel = root->AddChild<UIIngameConstellation>();
        hud = root->AddChild<UIIngame>();
        ui = UIManager::Instance();
        D().bestScore(128400);
        D().coin(12500);
        D().uiCoin(12500);
        G().score = 96350;
    }
    void TearDown() override {
        UIManager::ResetForTests();
        SceneManager::Reset();
        AdManager::ResetForTests();
        TranslateManager::ResetForTests();
        HudText::SetProvider({});
        Resources::ClearTemplates();
        Audio::Shutdown();
        app.reset();
        CoreFixture::TearDown();
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) app->RunFrameLogic(kDt);
    }
    // The ad network's canvas, built once the language is set (as at start-up).
    SimulatedAdCanvas* AdCanvas() {
        if (!adCanvas) adCanvas = SceneManager::activeRoot()->AddChild<SimulatedAdCanvas>();
        adShown = true;
        return adCanvas;
    }
    // A scene built beside the main one, removed after its check.
    Node* Scene(std::unique_ptr<Node> scene) {
        Node* n = SceneManager::activeRoot()->Adopt(std::move(scene));
        extra.push_back(n);
        return n;
    }
    void CloseAll() {
        while (PopupBase* p = ui->GetCurrentOpenPopup()) ui->ClosePopup(p);
        for (Node* n : extra) n->SetActive(false);
        if (!extra.empty()) PlayerPrefs::OpenInMemory();
        extra.clear();
        if (adShown) {
            adCanvas->HideCard();
            adCanvas->HideConsent();
            adCanvas->HideBanner();
            adShown = false;
        }
        Steps(1);
    }
    // Shows the panel and the HUD again, so they take the language's texts.
    void Reshow() {
        panel->SetActive(false);
        hud->SetActive(false);
        panel->SetActive(true);
        hud->SetActive(true);
        Steps(40);  // the counts settle
    }

    struct Screen {
        std::string name;
        // Opens the screen (in the current language) and answers the node to check.
        std::function<Node*()> open;
    };
    // Every screen with texts. Popups close after their check; world screens stay.
    std::vector<Screen> Screens() {
        GamePopups* gp = &popups;
        auto top = [this] { return static_cast<Node*>(ui->GetCurrentOpenPopup()); };
        std::vector<Screen> s = {
            {"hud", [this] { return Reshow(), static_cast<Node*>(hud); }},
            {"continue", [gp, top] { return gp->OpenPopupContinue(), top(); }},
            {"continue_ad_only",
             [this] {
                 G().isRetryCoin = true;
                 Node* p = ui->OpenPopup<UIPopupContinue>();
                 G().isRetryCoin = false;
                 return p;
             }},
            {"review", [gp, top] { return gp->OpenPopupReview(), top(); }},
            {"new_record", [gp, top] { return gp->OpenPopupNewRecord(), top(); }},
            {"result", [gp, top] { return gp->OpenPopupResult(), top(); }},
            {"pause", [this] { return static_cast<Node*>(ui->OpenPopup<UIPopupPause>()); }},
            {"exit", [this] { return static_cast<Node*>(ui->OpenPopup<UIPopupExit>()); }},
            {"new_block",
             [gp, top] {
                 EventManager::ResetForTests();
                 EventManager::AddEvent(std::make_shared<EventNewBlock>(Block(20)));
                 return gp->OpenPopupNewBlock(), top();
             }},
            {"no_ad",
             [this] {
                 return static_cast<Node*>(ui->OpenPopup<UIPopupNoticeNoAD>(1, true, false, true));
             }},
            {"tutorial_end",
             [this, gp, top] {
                 D().tutorial(TUTORIAL_TYPE::TUTORIAL_END);
                 gp->OpenPopupTutorial();
                 Steps(90);  // the closing words come a second after the step
                 return top();
             }},
        };
        s.push_back({"shop", [this] { return static_cast<Node*>(ui->OpenPopup<UIPopupShop>()); }});
        s.push_back({"settings", [this] {
                         // An accepted European clause: the withdraw row is shown too.
                         PlayerPrefs::SetInt(PrivacyChoices::kKeyAcceptEU, 1);
                         return static_cast<Node*>(ui->OpenPopup<UIPopupSettings>());
                     }});
        s.push_back({"settings_licences", [] {
                         return static_cast<Node*>(
                             UIPopupSettingsText::Open("normal332", {"Table/licences"}));
                     }});
        s.push_back({"settings_terms_kr", [] {
                         return static_cast<Node*>(UIPopupSettingsText::Open(
                             "normal120", {"Table/personal", "Table/term"}));
                     }});
        s.push_back({"constellation_book",
                     [this] { return static_cast<Node*>(ui->OpenPopup<UIPopupConstellation>()); }});
        // The desktop game service's screens: the name prompt and a leaderboard with the
        // player's own row.
        s.push_back(
            {"sign_in", [this] { return static_cast<Node*>(ui->OpenPopup<UIPopupSignIn>()); }});
        s.push_back({"leaderboard", [this] {
                         auto* board = ui->OpenPopup<UIPopupLeaderboard>();
                         LeaderboardScreenData data;
                         data.signedIn = true;
                         data.playerName = "Nova";
                         data.allTime.ok = data.thisWeek.ok = true;
                         // Names of the longest kind in several scripts: cut with "…" to
                         // keep to their column.
                         const std::string longNames[] = {
                             "Maximilian-Alexander", "WWWWWWWWWWWWWWWWWWWW",
                             "\u0639\u0628\u062f\u0627\u0644\u0644\u0647 "
                             "\u0627\u0644\u0639\u062b\u0645\u0627\u0646\u064a "
                             "\u0627\u0644\u0643\u0628\u064a\u0631",
                             "\u0e2a\u0e21\u0e40\u0e01\u0e35\u0e22\u0e23\u0e15\u0e34 "
                             "\u0e28\u0e23\u0e35\u0e2a\u0e38\u0e27\u0e23\u0e23\u0e13",
                             "\u30a2\u30ec\u30af\u30b5\u30f3\u30c0\u30fc\u30fb\u30de"
                             "\u30af\u30b7\u30df\u30ea\u30a2\u30f3\u30fb\u30d5\u30a9"
                             "\u30f3\u30fb\u30d9"};
                         for (int i = 0; i < 14; ++i)
                             data.allTime.top.push_back(
                                 {i + 1, i + 1,
                                  i < 5 ? longNames[i] : "Player " + std::to_string(i + 1),
                                  90000 - i * 997});
                         data.allTime.player = data.allTime.top[6];
                         data.allTime.total = 14;
                         data.thisWeek = data.allTime;
                         if (board) board->SetLeaderboard(data, {});
                         return static_cast<Node*>(board);
                     }});
        // The desktop ad network's own screens: each house ad as a card, and the consent form.
        for (size_t i = 0; i < kSimulatedHouseAds.size(); ++i) {
            s.push_back({"ad_card_" + std::to_string(i), [this, i] {
                             AdCanvas()->ShowCard(kSimulatedHouseAds[i], true, 15);
                             adCanvas->SetCountdown(12, true, false);
                             return static_cast<Node*>(adCanvas);
                         }});
        }
        s.push_back({"ad_consent", [this] {
                         AdCanvas()->ShowConsent();
                         return static_cast<Node*>(adCanvas);
                     }});
        s.push_back({"banner", [this] {
                         AdCanvas()->ShowBanner(kSimulatedHouseAds[0]);
                         return static_cast<Node*>(adCanvas);
                     }});
        // The scenes outside the main one: daily bonus and both consent screens.
        s.push_back({"daily_bonus", [this] { return Scene(SceneDailybonus::BuildScene()); }});
        s.push_back({"term_kr", [this] { return Scene(SceneTermKR::BuildScene()); }});
        s.push_back({"term_eu", [this] { return Scene(SceneTermEU::BuildScene()); }});
        // The toasts and the line shown while progress cannot be saved.
        for (const char* key : {"normal161", "normal192", "normal193", "normal240", "normal241"})
            s.push_back({std::string("toast_") + key, [this, key] {
                             return static_cast<Node*>(
                                 UIToast::Show(TranslateManager::Instance().GetTranslateText(key)));
                         }});
        s.push_back({"store_notice", [this] {
                         PlayerPrefs::Open("/proc/orrivale-no-such-folder");  // unwritable
                         auto* notice = SceneManager::activeRoot()->AddChild<UIStoreNotice>();
                         extra.push_back(notice);
                         return static_cast<Node*>(notice);
                     }});
        // The constellation panel under every name.
        for (const auto& c : D().constellationDatas) {
            auto data = c;
            s.push_back({"panel_" + std::to_string(c->index), [this, data] {
                             D().ingameConstellationData = data;
                             Reshow();
                             return static_cast<Node*>(panel);
                         }});
        }
        return s;
    }

    // Collects and checks the visible texts under n.
    void Check(const Node* n, const std::string& where, std::vector<TextOnScreen>& row) {
        if (!n->activeInHierarchy()) return;
        if (auto* t = dynamic_cast<const UIText*>(n); t && !t->text().empty() && t->color.a > 0)
            CheckUIText(*t, where, row);
        if (auto* m = dynamic_cast<const TextMesh*>(n); m && !m->text().empty())
            CheckTextMesh(*m, where, row);
        for (size_t i = 0; i < n->childCount(); ++i) Check(n->GetChild(i), where, row);
    }

    static void CheckLines(const ShapedText& layout, const std::string& text,
                           const std::string& where) {
        std::vector<std::string> paragraphs = Paragraphs(text);
        for (const Line& line : LinesOf(layout)) {
            if (line.paragraph >= paragraphs.size()) continue;
            const std::string& para = paragraphs[line.paragraph];
            bool paraWraps = false;
            for (const Line& other : LinesOf(layout))
                paraWraps |= other.paragraph == line.paragraph && other.wrapped;
            if (!paraWraps) continue;
            EXPECT_FALSE(Words(para) > 1 && Words(line.text) <= 1)
                << where << ": '" << line.text << "' stands alone, from '" << para << "'";
            // Thai runs its words together: it may wrap only between words (the dictionary's
            // boundaries, spaces, zero-width spaces); Japanese and Chinese lines never start
            // with a closing mark, a small kana or an ideographic comma or full stop.
            if (line.wrapped) {
                auto cps = Decode(line.text);
                size_t at = para.find(line.text);
                ASSERT_NE(at, std::string::npos) << where << ": '" << line.text << "'";
                auto before = Decode(para.substr(0, at));
                auto all = Decode(para);
                std::vector<uint8_t> allow;
                LineBreaker::Breaks(all.data(), all.size(), nullptr, allow);
                const size_t cp = before.size();
                EXPECT_FALSE(!cps.empty() && IsThai(cps.front()) &&
                             !(cp < allow.size() && allow[cp]))
                    << where << ": Thai broken inside a word at '" << line.text << "'";
                EXPECT_FALSE(!cps.empty() && LineBreaker::NeverStartsLine(cps.front()))
                    << where << ": a line starts with '" << line.text << "'";
            }
        }
    }

    // The drawn texture holds every pixel of ink: its outermost ring stays transparent.
    static void CheckInk(const ShapedText& drawn, const std::string& at) {
        SDL_Surface* s = TextRender::Render(drawn);
        if (!s) return;
        int edge = 0;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            auto* row = (const uint32_t*)((const uint8_t*)s->pixels + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((x == 0 || y == 0 || x == s->w - 1 || y == s->h - 1) && (row[x] >> 24)) ++edge;
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        EXPECT_EQ(edge, 0) << at << ": ink reaches the texture's edge (clipped)";
    }

    static void CheckUIText(const UIText& t, const std::string& where,
                            std::vector<TextOnScreen>& row) {
        const std::string at = where + " " + t.name() + " '" + t.text() + "'";
        Rect box = t.rect();
        Rect drawn = t.GetTextBounds();
        const float slack = 1.5f;
        EXPECT_GE(drawn.x, box.x - slack) << at;
        EXPECT_LE(drawn.x + drawn.width, box.x + box.width + slack) << at;
        EXPECT_GE(drawn.y, box.y - slack) << at;
        EXPECT_LE(drawn.y + drawn.height, box.y + box.height + slack) << at;
        EXPECT_FALSE(t.layout().fontsMissing) << at;
        CheckLines(t.layout(), t.text(), at);
        CheckInk(t.drawLayout(), at);
        Affine m = t.WorldMatrix();
        Vector3 lo = m.Apply({drawn.x, drawn.y, 0});
        Vector3 hi = m.Apply({drawn.x, drawn.y + drawn.height, 0});
        int design = t.resizeTextForBestFit ? t.resizeTextMaxSize : t.fontSize();
        float share = design > 0 ? float(t.appliedFontSize()) / float(design) : 1.0f;
        row.push_back({t.name(), t.text(), (lo.y + hi.y) * 0.5f, std::fabs(hi.y - lo.y), share});
    }

    static void CheckTextMesh(const TextMesh& m, const std::string& where,
                              std::vector<TextOnScreen>& row) {
        const std::string at = where + " " + m.name() + " '" + m.text() + "'";
        EXPECT_FALSE(m.layout().fontsMissing) << at;
        CheckLines(m.layout(), m.text(), at);
        CheckInk(m.drawLayout(), at);
        float share = 1.0f;
        for (size_t i = 0; i < m.childCount(); ++i) {
            auto* fit = dynamic_cast<CustomTextMesh*>(m.GetChild(i));
            if (!fit || fit->m_maxWitdh <= 0) continue;
            EXPECT_LE(fit->GetWidth(), fit->m_maxWitdh + 0.01f) << at;
            // Drawn over normal size: the player's text size times what the fit left.
            if (fit->m_originFontSize > 0)
                share =
                    AccessibilityOptions::textScale() * m.characterSize() / fit->m_originFontSize;
        }
        // Units of a hundredth of a world unit, as the canvas's.
        Rect b = m.GetLocalBounds();
        Affine w = m.WorldMatrix();
        Vector3 lo = w.Apply({b.x, b.y, 0}), hi = w.Apply({b.x, b.y + b.height, 0});
        row.push_back(
            {m.name(), m.text(), (lo.y + hi.y) * 50.0f, std::fabs(hi.y - lo.y) * 100, share});
    }

    // Texts whose middles lie within half the smaller height of each other share a row.
    static void CheckRows(const std::vector<TextOnScreen>& texts, const std::string& where) {
        for (const TextOnScreen& a : texts)
            for (const TextOnScreen& b : texts) {
                if (&a == &b) continue;
                float tol = 0.5f * std::min(a.height, b.height);
                if (std::fabs(a.centerY - b.centerY) > tol) continue;
                // Shrunk means drawn below its normal size: with larger text on, a text that
                // could not grow as far as its neighbour is not shrunk.
                EXPECT_GE(std::min(a.share, 1.0f), kRowFloor * std::min(b.share, 1.0f))
                    << where << ": '" << a.text << "' (" << a.name << ") drawn at " << a.share
                    << " of its size beside '" << b.text << "' (" << b.name << ") at " << b.share;
            }
    }

    std::unique_ptr<App> app;
    UIManager* ui = nullptr;
    MapManager* map = nullptr;
    BlockManager* blocks = nullptr;
    UIIngame* hud = nullptr;
    UIIngameConstellation* panel = nullptr;
    SimulatedAdCanvas* adCanvas = nullptr;
    bool adShown = false;
    std::vector<Node*> extra;
    GamePopups popups;
};

// One case per language and text size (normal and the largest offered), so the languages run
// side by side.
class ScreenTextsInLanguage : public ScreenTextsTest,
                              public ::testing::WithParamInterface<std::tuple<LANGUAGE, int>> {
  protected:
    void TearDown() override {
        AccessibilityOptions::ResetForTests();
        ScreenTextsTest::TearDown();
    }
};

TEST_P(ScreenTextsInLanguage, EveryScreenReadsWell) {
    const LANGUAGE lang = std::get<0>(GetParam());
    AccessibilityOptions::SetTextScalePercent(std::get<1>(GetParam()));
    TranslateManager::Instance().SetLanguageData(lang);
    const std::string code = std::string(TranslateManager::LanguageName(lang)) + "_" +
                             std::to_string(std::get<1>(GetParam()));
    for (Screen& screen : Screens()) {
        const int64_t best = D().bestScore(), score = G().score;
        const TUTORIAL_TYPE tutorial = D().tutorial();
        Node* n = screen.open();
        ASSERT_NE(n, nullptr) << screen.name;
        Steps(50);       // opened, counted up, laid out
        app->Step(kDt);  // and drawn: every text is rendered as the player sees it
        std::vector<TextOnScreen> texts;
        const std::string where = code + "/" + screen.name;
        Check(n, where, texts);
        EXPECT_FALSE(texts.empty()) << where;
        CheckRows(texts, where);
        if (const char* dir = std::getenv("ORRIVALE_TEXT_SHOTS")) {
            std::filesystem::create_directories(dir);
            app->RequestScreenshot(std::string(dir) + "/" + code + "_" + screen.name + ".png");
            app->Step(kDt);
        }
        CloseAll();
        D().bestScore(best);
        D().tutorial(tutorial);
        G().score = score;
    }
}

// The "Ad" label of every ad keeps clear of the ad's icon, headline and close button in every
// language: it grows with its word ("Quảng cáo") into room of its own.
TEST_P(ScreenTextsInLanguage, AdLabelsKeepClearOfTheIconsBesideThem) {
    const LANGUAGE lang = std::get<0>(GetParam());
    AccessibilityOptions::SetTextScalePercent(std::get<1>(GetParam()));
    TranslateManager::Instance().SetLanguageData(lang);
    const std::string code(TranslateManager::LanguageName(lang));
    auto box = [](const Node* n) { return UIKeyFocus::ScreenRect(n); };
    auto apart = [](Rect a, Rect b) {
        return a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
               a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
    };
    auto inside = [](Rect in, Rect out) {
        return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f &&
               in.x + in.width <= out.x + out.width + 0.5f &&
               in.y + in.height <= out.y + out.height + 0.5f;
    };
    SimulatedAdCanvas* ads = AdCanvas();
    ads->ShowBanner(kSimulatedHouseAds[0]);
    Steps(2);
    const Rect banner = box(ads->bannerBadge().back);
    EXPECT_EQ(ads->bannerBadge().text->text(),
              TranslateManager::Instance().GetTranslateText("normal100"));
    EXPECT_TRUE(apart(banner, box(ads->bannerIcon()))) << code << ": banner label on the icon";
    EXPECT_TRUE(apart(banner, box(ads->bannerHeadline())))
        << code << ": banner label on the headline";
    EXPECT_TRUE(inside(banner, box(ads->bannerStrip()))) << code << ": banner label off the strip";
    EXPECT_LE(ads->bannerBadge().text->GetTextBounds().width,
              ads->bannerBadge().text->rect().width + 0.5f)
        << code;
    ads->HideBanner();
    ads->ShowCard(kSimulatedHouseAds[0], true, 15);
    Steps(2);
    EXPECT_TRUE(apart(box(ads->cardBadge().back), box(ads->closeButton()))) << code;

    // The native ad in the popups (the exit question's).
    auto* holder = ui->OpenPopup<UIPopupExit>();
    ASSERT_NE(holder, nullptr);
    Steps(30);
    UINativeADItem* item = nullptr;
    std::vector<Node*> stack{holder};
    while (!stack.empty() && !item) {
        Node* n = stack.back();
        stack.pop_back();
        item = dynamic_cast<UINativeADItem*>(n);
        for (size_t i = 0; i < n->childCount(); ++i) stack.push_back(n->GetChild(i));
    }
    ASSERT_NE(item, nullptr);
    item->SetAdLabel();
    const Rect label = box(item->m_imgAdLabel);
    EXPECT_TRUE(apart(label, box(item->m_imgNativeIcon))) << code << ": native label on the icon";
    EXPECT_TRUE(apart(label, box(item->m_imgNativeADChoice))) << code;
    CloseAll();
}

// A notice never covers a button a press can reach: over the result (its Play button at the
// bottom, where notices usually sit), the pause menu and the board's HUD.
TEST_P(ScreenTextsInLanguage, NoticesCoverNoButton) {
    const LANGUAGE lang = std::get<0>(GetParam());
    AccessibilityOptions::SetTextScalePercent(std::get<1>(GetParam()));
    TranslateManager::Instance().SetLanguageData(lang);
    const TranslateManager& tm = TranslateManager::Instance();
    const std::string code(TranslateManager::LanguageName(lang));
    GamePopups* gp = &popups;
    auto top = [this] { return static_cast<Node*>(ui->GetCurrentOpenPopup()); };
    const std::pair<const char*, std::function<Node*()>> screens[] = {
        {"result", [gp, top] { return gp->OpenPopupResult(), top(); }},
        {"pause", [this] { return static_cast<Node*>(ui->OpenPopup<UIPopupPause>()); }},
        {"hud", [this] { return Reshow(), static_cast<Node*>(hud); }},
    };
    std::string saved = tm.GetTranslateText("normal454");  // two lines in most languages
    if (size_t at = saved.find("{0}"); at != std::string::npos)
        saved.replace(at, 3, "\xE2\x81\xA8~/Pictures\xE2\x81\xA9");
    const std::string notices[] = {tm.GetTranslateText("normal375"), saved,
                                   tm.GetTranslateText("normal193")};
    std::vector<Node*> controls;
    for (const auto& [name, open] : screens) {
        ASSERT_NE(open(), nullptr) << name;
        Steps(50);
        controls.clear();
        UIKeyFocus::CollectControls(controls);
        EXPECT_FALSE(controls.empty()) << name;
        for (const std::string& notice : notices) {
            UIToast* toast = UIToast::Show(notice);
            ASSERT_NE(toast, nullptr);
            Steps(20);  // faded in
            const Rect at = UIKeyFocus::ScreenRect(toast->panel());
            for (const Node* c : controls) {
                const Rect r = UIKeyFocus::ScreenRect(c);
                const bool apart = r.x + r.width <= at.x || at.x + at.width <= r.x ||
                                   r.y + r.height <= at.y || at.y + at.height <= r.y;
                EXPECT_TRUE(apart)
                    << code << "/" << name << ": '" << notice << "' covers " << c->name();
            }
            if (const char* dir = std::getenv("ORRIVALE_TEXT_SHOTS")) {
                std::filesystem::create_directories(dir);
                app->RequestScreenshot(std::string(dir) + "/" + code + "_notice_over_" + name +
                                       "_" + std::to_string(&notice - notices) + ".png");
                app->Step(kDt);
            }
            toast->Hide();
        }
        CloseAll();
    }
}

std::vector<LANGUAGE> AllLanguages() {
    std::vector<LANGUAGE> out;
    for (int l = 0; l < TranslateManager::kLanguageCount; ++l)
        out.push_back(static_cast<LANGUAGE>(l));
    return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextsInLanguage,
                         ::testing::Combine(::testing::ValuesIn(AllLanguages()),
                                            ::testing::Values(100, 150)),
                         [](const ::testing::TestParamInfo<std::tuple<LANGUAGE, int>>& p) {
                             return std::string(
                                        TranslateManager::LanguageName(std::get<0>(p.param))) +
                                    "_" + std::to_string(std::get<1>(p.param));
                         });

// The new-block popup dims the board like the other popups do.
TEST_F(ScreenTextsTest, NewBlockPopupDimsTheScreen) {
    TranslateManager::Instance().SetLanguageData(LANGUAGE::EN);
    EventManager::AddEvent(std::make_shared<EventNewBlock>(Block(20)));
    popups.OpenPopupNewBlock();
    Steps(30);
    float newBlock = ui->popupBack()->imageBack()->color.a;
    CloseAll();
    popups.OpenPopupContinue();
    Steps(30);
    float continueAlpha = ui->popupBack()->imageBack()->color.a;
    EXPECT_GT(newBlock, 0.3f);
    EXPECT_NEAR(newBlock, continueAlpha, 0.01f);
}

// Right to left mirrors the HUD's pairs through the one layout rule: each label stands on the
// reading side of its value, and the best group sits on the right.
TEST_F(ScreenTextsTest, ArabicHudReadsFromTheRight) {
    auto& tm = TranslateManager::Instance();
    auto centreX = [](CustomTextMesh* t) {
        TextMesh* m = t->textMesh();
        Rect b = m->GetLocalBounds();
        return m->WorldMatrix().Apply({b.x + b.width * 0.5f, 0, 0}).x;
    };
    for (LANGUAGE lang : {LANGUAGE::EN, LANGUAGE::AR}) {
        tm.SetLanguageData(lang);
        Reshow();
        const bool rtl = lang == LANGUAGE::AR;
        EXPECT_EQ(LayoutDirection::IsRightToLeft(), rtl);
        for (auto [label, value] : {std::pair{hud->m_textBest, hud->m_textBestValue},
                                    std::pair{hud->m_textScore, hud->m_textScoreValue}}) {
            EXPECT_EQ(centreX(label) > centreX(value), rtl) << label->text();
        }
        EXPECT_EQ(centreX(hud->m_textBest) > 0, rtl);
        // The two labels share one size.
        EXPECT_FLOAT_EQ(hud->m_textBest->textMesh()->characterSize(),
                        hud->m_textScore->textMesh()->characterSize());
    }
}

}  // namespace
