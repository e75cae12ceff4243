// The settings in the real main scene: reached from the top row and from the pause popup, closed
// by the back key, and each row changing what it names at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameStaticsReset.h"
#include "ads/AdManager.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "core/GameManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/GameStats.h"
#include "data/SaveKeyString.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "ui/GamePopups.h"
#include "ui/LanguageSetting.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupSettingsText.h"
#include "ui/UIPopupStats.h"
#include "util/CustomTextMesh.h"

namespace {

using LANGUAGE = TranslateManager::LANGUAGE_TYPE;

// Each test plays in the real main scene, run headless with a fresh in-memory save, so nothing it
// stores reaches the next one.
class SettingsTest : public testing::Test {
  protected:
    // Preferences, tables and language are set up before the scene is loaded, so the scene finds
    // them in place when it starts. An ASSERT that fails here ends SetUp; gtest then skips the
    // test body but still runs TearDown.
    void SetUp() override {
        ResetStatics();
        PlayerPrefs::OpenInMemory();
        AppConfig c;
        c.headless = true;
        c.audio = false;
        c.width = 540;
        c.height = 960;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        DataLoader::Load();
        TranslateManager::Instance().Init();
        // English is chosen by hand because a test compares the title with the literal "Settings",
        // whatever language the machine runs in.
        TranslateManager::Instance().SetLanguageData(LANGUAGE::EN);
        ConstellationManager::Instance().Init();
        GameManager::SetStartState();
        RegisterGamePopups();
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        RegisterMainScene();
        SceneManager::LoadScene("SceneMain");
        // LoadScene only asks for the scene. The load is applied here, so the search on the next
        // line can find SceneMain without waiting for a frame.
        SceneManager::ApplyPendingLoad();
        scene = SceneManager::FindObjectOfType<SceneMain>();
        ASSERT_NE(scene, nullptr);
        ui = UIManager::Instance();
        // 90 frames of 1/60 second let 1.5 seconds of game time pass before a test touches
        // anything.
        Steps(90);
    }
    // The app goes first, while the statics and preferences it may still use exist; the
    // preferences are closed last.
    void TearDown() override {
        Input::Reset();
        app.reset();
        ResetStatics();
        Resources::ClearTemplates();
        PlayerPrefs::Close();
    }
    static void ResetStatics() { ResetGameStatics(); }
    // Frames without drawing: these tests read state, not pixels.
    void Steps(int n) {
        // A scene load asked for during a frame is applied right after it, so the next frame
        // already runs in the new scene. Steps(30) stands for half a second.
        for (int i = 0; i < n; ++i) {
            app->RunFrameLogic(1.0f / 60);
            SceneManager::ApplyPendingLoad();
        }
    }
    // The key stays down for one whole frame so that the frame logic can see it, then comes up
    // again. The 30 frames that follow give the popup time to close before the test looks at what
    // is open.
    void BackKey() {
        Input::SimulateKey(SDLK_ESCAPE, true);
        Steps(1);
        Input::SimulateKey(SDLK_ESCAPE, false);
        Steps(30);
    }
    // Goes through the board's own click handler, then waits half a second. Callers assert that
    // the result is not null before they use it.
    UIPopupSettings* OpenFromTopRow() {
        scene->m_uiIngame->OnClickSettings();
        Steps(30);
        return ui->GetOpenPopup<UIPopupSettings>();
    }
    static Data& D() { return DataManager::data(); }

    // The app is owned here; the two pointers below are borrowed, looked up again by each SetUp
    // and not to be used once TearDown has dropped the app.
    std::unique_ptr<App> app;
    SceneMain* scene = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(SettingsTest, OpensFromTheTopRowAndThePauseAndTheBackKeyClosesIt) {
    UIPopupSettings* settings = OpenFromTopRow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), settings);
    EXPECT_EQ(settings->m_textTitle->text(), "Settings");
    BackKey();
    EXPECT_EQ(ui->GetCurrentOpenPopup(), nullptr);

    scene->m_uiIngame->OnClickPause();
    Steps(30);
    auto* pause = ui->GetOpenPopup<UIPopupPause>();
    ASSERT_NE(pause, nullptr);
    pause->m_btnSettings->onClick.Invoke();
    Steps(30);
    // Compared with the pointer from the first opening: the manager must show the same popup
    // object again, so closing it may not destroy it.
    EXPECT_EQ(ui->GetCurrentOpenPopup(), settings);
    BackKey();
    EXPECT_EQ(ui->GetCurrentOpenPopup(), pause) << "the pause waits below";
    // Closing the settings must not resume the game, since the pause popup is still open.
    EXPECT_TRUE(DataManager::ingame().isPause);
}

TEST_F(SettingsTest, SoundSwitchesChangeTheSettingAndThePauseShowsIt) {
    scene->m_uiIngame->OnClickPause();
    Steps(30);
    auto* pause = ui->GetOpenPopup<UIPopupPause>();
    ASSERT_NE(pause, nullptr);
    pause->m_btnSettings->onClick.Invoke();
    Steps(30);
    auto* settings = ui->GetOpenPopup<UIPopupSettings>();
    ASSERT_NE(settings, nullptr);
    // Pairs a row's id with the getter of the setting behind it, so the loop can check the stored
    // value and the switch separately.
    struct Case {
        const char* row;
        bool (Data::*get)() const;
    };
    for (Case c : {Case{"music", &Data::isBGMOn}, Case{"sound_effects", &Data::isSFXOn}}) {
        UIPopupSettings::RowView* row = settings->FindRow(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        ASSERT_NE(row->toggle, nullptr) << c.row;
        // Both settings start on in a fresh save. Checking that first means the false values below
        // can only come from the switch.
        EXPECT_TRUE((D().*c.get)()) << c.row;
        EXPECT_TRUE(row->toggle->isOn()) << c.row;
        row->toggle->SetIsOn(false);  // as a press on the switch does
        EXPECT_FALSE((D().*c.get)()) << c.row;
        EXPECT_FALSE(row->toggle->isOn()) << c.row;
    }
    // The pause popup was opened while both sounds were on, so it must have refreshed its two
    // button sprites by the time the settings are closed.
    BackKey();
    EXPECT_EQ(pause->m_btnSFX->sprite, pause->m_spriteSFXDisable);
    EXPECT_EQ(pause->m_btnBGM->sprite, pause->m_spriteBGMDisable);
}

TEST_F(SettingsTest, LanguageAppliesAtOnceAndHoldsOverTheDevicesAtTheNextStart) {
    UIPopupSettings* settings = OpenFromTopRow();
    ASSERT_NE(settings, nullptr);
    UIPopupSettings::RowView* row = settings->FindRow("language");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value->text(), "Device language");
    // Device first, then the languages in their order: JA is the fifth.
    for (int i = 0; i < 5; ++i) settings->Press(*row);
    const TranslateManager& tm = TranslateManager::Instance();
    EXPECT_EQ(tm.current(), LANGUAGE::JA);
    EXPECT_EQ(row->value->text(), "日本語");
    // The expected wording is read from the table, so a reworded translation does not break the
    // test. No frame is run after the presses: the texts must change within Press itself.
    EXPECT_EQ(settings->m_textTitle->text(), tm.GetTranslateText("normal320", LANGUAGE::JA));
    EXPECT_EQ(scene->m_uiIngame->m_textBest->text(), tm.GetTranslateText("normal003", LANGUAGE::JA))
        << "the board's texts below change too";
    // "DE" plays the device's language here; a stored choice has to win over it.
    EXPECT_EQ(LanguageSetting::StartLanguage("DE"), LANGUAGE::JA) << "over the device's";

    // Round to the device's language again: the choice is forgotten.
    for (int i = 0; i < TranslateManager::kLanguageCount + 1 - 5; ++i) settings->Press(*row);
    // The row cycles through kLanguageCount + 1 stops, the languages plus the device. The 5
    // presses above and the remaining kLanguageCount + 1 - 5 make one full round. The label is
    // compared in English, so the texts must have left Japanese too.
    EXPECT_EQ(row->value->text(), tm.GetTranslateText("normal326", LANGUAGE::EN));
    EXPECT_FALSE(LanguageSetting::HasChoice());
    // The same call gave JA while a choice was stored; without one the device's code decides.
    EXPECT_EQ(LanguageSetting::StartLanguage("DE"), LANGUAGE::DE);
}

TEST_F(SettingsTest, LicencesOpenOverTheSettingsAndCloseBackToThem) {
    UIPopupSettings* settings = OpenFromTopRow();
    ASSERT_NE(settings, nullptr);
    UIPopupSettings::RowView* row = settings->FindRow("licences");
    ASSERT_NE(row, nullptr);
    settings->Press(*row);
    Steps(30);
    auto* text = ui->GetOpenPopup<UIPopupSettingsText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), text);
    // Looks for one font licence and one library by name, so the body has to hold the real notices
    // and not just a heading.
    EXPECT_NE(text->m_textBody->text().find("SIL Open Font License"), std::string::npos);
    EXPECT_NE(text->m_textBody->text().find("SDL2"), std::string::npos);
    BackKey();
    EXPECT_EQ(ui->GetCurrentOpenPopup(), settings);
}

TEST_F(SettingsTest, StatisticsOpenFromTheirRowAndCloseBackToTheSettings) {
    // Recorded before the popup opens, so the row's value is already 2 when it is first read.
    GameStats::Instance().AddGame(120);
    GameStats::Instance().AddGame(80);
    UIPopupSettings* settings = OpenFromTopRow();
    ASSERT_NE(settings, nullptr);
    UIPopupSettings::RowView* row = settings->FindRow("statistics");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->value, nullptr);
    EXPECT_EQ(row->value->text(), "2");  // games played
    settings->Press(*row);
    Steps(30);
    auto* stats = ui->GetOpenPopup<UIPopupStats>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), stats);
    // The popup's first figure has to agree with the count shown on the settings row.
    EXPECT_EQ(stats->value(0)->text(), "2");
    EXPECT_TRUE(stats->bar(1)->activeSelf());
    BackKey();
    EXPECT_EQ(ui->GetCurrentOpenPopup(), settings);
}

}  // namespace
