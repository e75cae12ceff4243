// The game popups in the real main scene: the tutorial overlay over the real board and tray,
// and the HUD's and the back key's popups. With ORRIVALE_POPUP_SHOTS=<folder> the frames
// are saved as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GameStaticsReset.h"
#include "ads/AdManager.h"
#include "board/BlockManager.h"
#include "board/GameTile.h"
#include "board/MapManager.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "core/GameManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "ui/GamePopups.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupTutorial.h"

namespace {

// Runs the main scene headless against an in-memory store, with time advancing only through Steps.
// A test calls Load once, steps until the scene has settled, then looks up popups through
// UIManager.
class PopupMainSceneTest : public testing::Test {
  protected:
    // Statics are reset before anything is built, so values left by an earlier test cannot leak
    // in. If the ASSERT on the app fails, the rest of SetUp and the test body are skipped, but
    // TearDown still runs.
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
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        ConstellationManager::Instance().Init();
        GameManager::SetStartState();
        // The displayed coin counter starts equal to the owned coins.
        D().uiCoin(D().coin());
        RegisterGamePopups();
    }
    void TearDown() override {
        Input::Reset();
        app.reset();
        ResetStatics();
        Resources::ClearTemplates();
        PlayerPrefs::Close();
    }
    static void ResetStatics() { ResetGameStatics(); }
    static Data& D() { return DataManager::data(); }

    // The tutorial flag is stored before the scene loads, and the pending load is applied here
    // rather than on a later frame. The result is null if the scene has no SceneMain, so callers
    // assert on it.
    SceneMain* Load(bool tutorialDone) {
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, tutorialDone ? 1 : 0);
        RegisterMainScene();
        SceneManager::LoadScene("SceneMain");
        SceneManager::ApplyPendingLoad();
        return SceneManager::FindObjectOfType<SceneMain>();
    }
    // Each step is 1/60 s, so Steps(90) is 1.5 s of game time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) app->Step(1.0f / 60);
    }
    // Without the environment variable this returns before stepping; with it, every shot runs one
    // extra frame.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("ORRIVALE_POPUP_SHOTS");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        app->RequestScreenshot(std::string(dir) + "/" + name + ".png");
        Steps(1);
    }
    // A world point in the popups' canvas units.
    static Vector2 ToCanvas(Vector3 world) {
        // Goes from world to screen through the main camera, then from screen to the canvas
        // holding the popups. A scene with a camera must already be loaded.
        const Canvas* canvas = Canvas::Of(UIManager::Instance()->transRootPopup());
        return canvas->ScreenToCanvas(Camera::main()->WorldToScreenPoint(world).xy());
    }

    std::unique_ptr<App> app;
};

TEST_F(PopupMainSceneTest, TutorialHintRunsFromTheTrayBlockOntoTheGuideCells) {
    SceneMain* scene = Load(false);
    ASSERT_NE(scene, nullptr);
    Steps(5);
    auto* tutorial = UIManager::Instance()->GetOpenPopup<UIPopupTutorial>();
    ASSERT_NE(tutorial, nullptr);
    // The picture behind the popup must not catch presses, because the player has to drag the
    // block lying under it.
    EXPECT_FALSE(UIManager::Instance()->popupBack()->imageBack()->raycastTarget);
    ASSERT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_01);

    // The move ends on the centre of the board's target cells and starts on the tray block.
    Vector2 centre{0, 0};
    const auto& guides = scene->m_mapManager->guideTiles();
    ASSERT_EQ(guides.size(), 4u);
    for (GameTile* g : guides) {
        Vector2 p = ToCanvas(g->position());
        // Each of the four guide cells adds a quarter of its position: x values 0, 40, 0 and 40
        // would give 20.
        centre = centre + p * (1.0f / static_cast<float>(guides.size()));
    }
    Vector2 to = UIPopupTutorial::HintTarget(TUTORIAL_TYPE::TUTORIAL_01);
    EXPECT_NEAR(to.x, centre.x, 0.5f);
    EXPECT_NEAR(to.y, centre.y, 0.5f);
    Vector2 from = UIPopupTutorial::HintStart();
    Vector2 slot = ToCanvas(scene->m_blockManager->GetSlot(1)->position());
    EXPECT_NEAR(from.x, slot.x, 0.5f);
    EXPECT_NEAR(from.y, slot.y, 0.5f);

    Steps(80);
    // By now 85 frames have run since loading, about 1.4 s, and the hint must be playing.
    EXPECT_TRUE(tutorial->isPlay);
    Shot("main_tutorial_01");
    Steps(45);
    Shot("main_tutorial_01_carry");

    // The back key is ignored while the tutorial runs.
    Input::SimulateKey(SDLK_ESCAPE, true);
    // Press and release fall in separate frames, so the scene sees a key going down and then up.
    Steps(1);
    Input::SimulateKey(SDLK_ESCAPE, false);
    Steps(1);
    EXPECT_EQ(UIManager::Instance()->GetOpenPopup<UIPopupExit>(), nullptr);
}

TEST_F(PopupMainSceneTest, PauseButtonAndBackKeyOpenTheGamesPopups) {
    SceneMain* scene = Load(true);
    ASSERT_NE(scene, nullptr);
    Steps(90);
    UIManager* ui = UIManager::Instance();
    scene->m_uiIngame->OnClickPause();
    Steps(30);
    auto* pause = ui->GetOpenPopup<UIPopupPause>();
    ASSERT_NE(pause, nullptr) << "the registered pause popup, not a stand-in";
    EXPECT_TRUE(DataManager::ingame().isPause);
    Shot("main_pause");
    // Calls the manager's back handling directly; the later presses go through Input and so also
    // cover the route from the key.
    ui->AndroidBackKey();
    Steps(30);
    EXPECT_FALSE(DataManager::ingame().isPause);

    Input::SimulateKey(SDLK_ESCAPE, true);
    Steps(1);
    Input::SimulateKey(SDLK_ESCAPE, false);
    // With no popup left open, the same key now has to bring up the exit question.
    Steps(30);
    ASSERT_NE(ui->GetOpenPopup<UIPopupExit>(), nullptr);
    Shot("main_exit");
}

}  // namespace
