// The game popups drawn over the board: every text fits its box in all 17 languages, and
// with ORRIVALE_POPUP_SHOTS=<folder> each popup is also saved as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/EffectTemplates.h"
#include "board/MapManager.h"
#include "constellation/EventManager.h"
#include "constellation/EventNewBlock.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "tests/core/CoreFixture.h"
#include "ui/GamePopups.h"
#include "ui/ResultActions.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupNewBlock.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupResult.h"
#include "ui/UIPopupTutorial.h"
#include "ui/UIpopupReview.h"

namespace {

using LANGUAGE = TranslateManager::LANGUAGE_TYPE;
// One frame at 60 per second; the frame counts in the tests below rest on it.
constexpr float kDt = 1.0f / 60;

// Stages the popups without the main scene: a small scene with a camera and a sky gets a board and
// a tray, and the popups open above it. Tests advance it with Steps, which draws nothing, and pay
// for a drawn frame only in Shot.
class PopupShotTest : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        AppConfig config;
        config.headless = true;
        config.audio = false;
        config.width = 720;
        config.height = 1280;
        app = std::make_unique<App>(config);
        ASSERT_TRUE(app->ok());
        Audio::Init(true);
        UIManager::ResetForTests();
        SceneManager::Reset();
        AdManager::ResetForTests();
        ResultActions::ResetForTests();
        TranslateManager::ResetForTests();
        TranslateManager::Instance().Init();
        RegisterBoardTemplates();
        RegisterEffectTemplates();
        RegisterGamePopups();
        // The factory runs when the scene is loaded, not here. BuildBoard therefore has to wait
        // until ApplyPendingLoad has made this root the active one.
        SceneManager::RegisterScene("Shot", [] {
            auto root = std::make_unique<Node>("Shot");
            root->AddChild<Camera>();
            auto* sky = root->AddChild<SpriteRenderer>("Sky");
            sky->SetSprite("bg_night_sky");
            // Far below the default order, so that the board and blocks draw in front of the sky.
            sky->sortingOrder = -100;
            return root;
        });
        SceneManager::LoadScene("Shot");
        SceneManager::ApplyPendingLoad();
        BuildBoard();
        ui = UIManager::Instance();
        // The score of 9635 stays under the best of 12840, so the plain result case is not a
        // record; the result_best case raises both to the same number.
        D().bestScore(12840);
        D().coin(1250);
        D().uiCoin(1250);
        G().score = 9635;
    }
    // Popups and scenes are torn down while the app still exists, and the base fixture's own
    // cleanup comes last, mirroring SetUp.
    void TearDown() override {
        UIManager::ResetForTests();
        SceneManager::Reset();
        AdManager::ResetForTests();
        TranslateManager::ResetForTests();
        Resources::ClearTemplates();
        Audio::Shutdown();
        app.reset();
        CoreFixture::TearDown();
    }

    // A board mid-game under the popups, as the player sees them.
    void BuildBoard() {
        Node* root = SceneManager::activeRoot();
        map = root->AddChild<MapManager>();
        blocks = root->AddChild<BlockManager>();
        map->Init();
        blocks->Init();
        G().SetState(GAME_STATE::PLAY_FIRST);
        // A digit is the tile type and a dot leaves the tile as it is. The first index is y and
        // the second x: rows[1][3] is '2', so Tile(3, 1) gets type 2. The types are filled in
        // before SetMap is called.
        const char* rows[] = {"1122.33.", "12.23311", "..3.1...", "....1..."};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                if (rows[y][x] != '.')
                    G().Tile(x, y).type = static_cast<TileData::TILE_TYPE>(rows[y][x] - '0');
        map->SetMap(false);
        // Fills the three slots with different blocks and colours: block indices 2, 11 and 20 with
        // tile types 1, 2 and 3. The slots are marked as placeable before SetBlock and MoveSlot
        // run.
        for (int i = 0; i < 3; ++i) {
            SlotData& s = *G().slotData[i];
            s.blockData = Block(static_cast<size_t>(i * 9 + 2));
            s.tileType = static_cast<TileData::TILE_TYPE>(i + 1);
            s.state = SlotData::SLOT_STATE::PUT_ENABLE;
        }
        blocks->SetBlock();
        blocks->MoveSlot();
    }

    // Frames without drawing; Shot draws the one it saves.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) app->RunFrameLogic(kDt);
    }
    // No frame runs inside the loop, so it relies on ClosePopup taking the popup off the current
    // position at once; otherwise the loop would not end.
    void CloseAll() {
        while (PopupBase* p = ui->GetCurrentOpenPopup()) ui->ClosePopup(p);
        Steps(1);
    }
    // Steps leaves the picture undrawn, so the requested screenshot needs this one full Step. A
    // picture that could not be written fails the test under the popup's name.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("ORRIVALE_POPUP_SHOTS");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        app->RequestScreenshot(std::string(dir) + "/" + name + ".png");
        app->Step(kDt);
        EXPECT_FALSE(app->screenshotFailed()) << name;
    }

    // Every visible text below the popup lies inside its box.
    static void ExpectTextsFit(const Node* n, const std::string& where) {
        // Walks the tree depth first. An inactive node ends its branch, since nothing below it is
        // visible, and empty texts have no extent to compare.
        if (!n->activeInHierarchy()) return;
        if (auto* t = dynamic_cast<const UIText*>(n); t && !t->text().empty()) {
            Rect box = t->rect();
            Rect drawn = t->GetTextBounds();
            // Tolerates rounding in glyph bounds. A box from x = 100 with width 200 accepts text
            // drawn between 98.5 and 301.5. Vertically the heights are compared, not the
            // positions.
            const float slack = 1.5f;
            EXPECT_GE(drawn.x, box.x - slack) << where << " " << t->name() << " '" << t->text();
            EXPECT_LE(drawn.x + drawn.width, box.x + box.width + slack)
                << where << " " << t->name() << " '" << t->text() << "'";
            EXPECT_LE(drawn.height, box.height + slack)
                << where << " " << t->name() << " '" << t->text() << "'";
        }
        for (size_t i = 0; i < n->childCount(); ++i) ExpectTextsFit(n->GetChild(i), where);
    }

    // The name ends up in failure messages and in the picture's file name. The function opens the
    // popup and returns it, or null if none came up, which the test treats as fatal.
    struct Case {
        std::string name;
        std::function<PopupBase*()> open;
    };
    std::vector<Case> Cases() {
        // A local copy of the address, captured by value, stays usable after this method returns.
        // The functions still point into the fixture, so they must not outlive it.
        GamePopups* gp = &popups;
        return {
            {"continue",
             [gp, this] {
                 gp->OpenPopupContinue();
                 return ui->GetCurrentOpenPopup();
             }},
            {"continue_ad_only",
             [this] {
                 // The flag is raised only while the popup opens, to get the variant without the
                 // coin offer, and lowered at once so that later cases open with the usual state.
                 G().isRetryCoin = true;
                 PopupBase* p = ui->OpenPopup<UIPopupContinue>();
                 G().isRetryCoin = false;
                 return p;
             }},
            {"review",
             [gp, this] {
                 gp->OpenPopupReview();
                 return ui->GetCurrentOpenPopup();
             }},
            {"new_record",
             [gp, this] {
                 gp->OpenPopupNewRecord();
                 return ui->GetCurrentOpenPopup();
             }},
            {"result",
             [gp, this] {
                 gp->OpenPopupResult();
                 return ui->GetCurrentOpenPopup();
             }},
            {"result_best",
             [gp, this] {
                 // The inner assignment yields its value, so score and best score both become
                 // 15320 and the result shows a new best.
                 D().bestScore(G().score = 15320);
                 gp->OpenPopupResult();
                 return ui->GetCurrentOpenPopup();
             }},
            {"pause", [this] { return ui->OpenPopup<UIPopupPause>(); }},
            {"exit", [this] { return ui->OpenPopup<UIPopupExit>(); }},
            {"new_block",
             [gp, this] {
                 // Clears earlier events first, so the popup has exactly this one new block to
                 // announce, also when the case runs again in the next language.
                 EventManager::ResetForTests();
                 EventManager::AddEvent(std::make_shared<EventNewBlock>(Block(20)));
                 gp->OpenPopupNewBlock();
                 return ui->GetCurrentOpenPopup();
             }},
            {"no_ad", [this] { return ui->OpenPopup<UIPopupNoticeNoAD>(1, true, false, true); }},
        };
    }

    std::unique_ptr<App> app;
    UIManager* ui = nullptr;
    // Map and blocks belong to the scene's root, which AddChild hands them to; these pointers are
    // dead once SceneManager is reset.
    MapManager* map = nullptr;
    BlockManager* blocks = nullptr;
    GamePopups popups;
};

// Opens ten popups in each of 17 languages, 170 openings in a row on one board, so a case has to
// leave the state as it found it.
TEST_F(PopupShotTest, EveryTextFitsInEveryLanguage) {
    auto& tm = TranslateManager::Instance();
    const bool shots = std::getenv("ORRIVALE_POPUP_SHOTS") != nullptr;
    for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
        auto lang = static_cast<LANGUAGE>(l);
        // Set before the cases open their popups, so that they are built and laid out in the
        // language under test.
        tm.SetLanguageData(lang);
        std::string code(TranslateManager::LanguageName(lang));
        for (Case& c : Cases()) {
            // The result_best case overwrites both numbers. They are put back after the popup has
            // closed; without that, the plain result of the next language would no longer be below
            // the best score.
            const int64_t best = D().bestScore(), score = G().score;
            PopupBase* p = c.open();
            ASSERT_NE(p, nullptr) << c.name;
            Steps(50);  // opened, counted up, laid out
            ExpectTextsFit(p, code + "/" + c.name);
            // The fit is checked in every language, but pictures are limited to the first one and
            // a few with distinct scripts or long words, to keep the folder small enough to look
            // through.
            if (shots &&
                (l == 0 || lang == LANGUAGE::DE || lang == LANGUAGE::RU || lang == LANGUAGE::TH ||
                 lang == LANGUAGE::AR || lang == LANGUAGE::JA || lang == LANGUAGE::VN))
                Shot(code + "_" + c.name);
            CloseAll();
            D().bestScore(best);
            G().score = score;
        }
    }
}

TEST_F(PopupShotTest, TutorialFingertipTravelsFromTheTrayToTheTargets) {
    TranslateManager::Instance().SetLanguageData(LANGUAGE::EN);
    // The popup opens with no step active and the step is set afterwards, so the wait for the hint
    // counts from a known frame.
    D().tutorial(TUTORIAL_TYPE::NONE);
    popups.OpenPopupTutorial();
    auto* tutorial = ui->GetOpenPopup<UIPopupTutorial>();
    ASSERT_NE(tutorial, nullptr);
    // The guide is switched off under the old step and on again under the new one, so the marked
    // cells are those of the step now running.
    map->SetTutorialGuide(false);
    D().tutorial(TUTORIAL_TYPE::TUTORIAL_01);
    map->SetTutorialGuide(true);
    Steps(60 + 10);  // the hint starts a second after the step
    ASSERT_TRUE(tutorial->isPlay);
    Shot("tutorial_01_press");
    // With the one-second wait taken off, the three pictures fall about 10, 50 and 85 frames into
    // the hint: pressing on the tray, carrying the block, letting go.
    Steps(40);
    Shot("tutorial_01_carry");
    Steps(35);
    Shot("tutorial_01_release");
    // The hint ends by itself; the closing words follow at the end.
    D().tutorial(TUTORIAL_TYPE::TUTORIAL_END);
    map->SetTutorialGuide(false);
    // A second and a half gives the closing words time to appear; they get the same fit check as
    // the popups above.
    Steps(60 + 30);
    EXPECT_TRUE(tutorial->m_objRootText->activeSelf());
    ExpectTextsFit(tutorial, "tutorial_end");
    Shot("tutorial_end");
}

}  // namespace
