/*
 * Drives the main scene frame by frame and checks its layout, back key, saving, rewards and
 * tutorial replay. The fixture rebuilds the app and the game's statics for each test, and Load
 * then stores the tutorial flag and brings the scene up. From there a test changes data or sends
 * input, steps a fixed number of frames and reads back nodes, popups or the stored preferences.
 * Save checks depend on where frames are stepped: some require the value to be stored before any
 * frame runs, others only after the next one. The relaunch test swaps the in-memory store for one
 * on disk, so that data can outlive an app.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "board/BlockManager.h"
#include "board/EffectManager.h"
#include "board/GameBlock.h"
#include "board/HudText.h"
#include "board/MapManager.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarItem.h"
#include "constellation/EventManager.h"
#include "constellation/UIIngameConstellation.h"
#include "core/CoreLink.h"
#include "core/GameManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "services/SoundManager.h"
#include "ui/GameStartup.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"
#include "ui/UICoin.h"
#include "ui/UIManager.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupPause.h"

namespace {

// The main scene on the shipped content, headless, with a fresh store and a finished
// tutorial unless a test says otherwise.
class SceneMainTest : public testing::Test {
  protected:
    // Statics are cleared before the app exists, and the sound hook goes in last, so sounds played
    // during setup are not recorded. A failed ASSERT here skips the test body but not TearDown.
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
        UIManager::ResetForTests();
        DataLoader::Load();
        TranslateManager::Instance().Init();
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        ConstellationManager::Instance().Init();
        GameManager::SetStartState();
        // Displayed and owned coins start equal; the reward test relies on this when it compares
        // one with the other.
        D().uiCoin(D().coin());
        D().isSFXOn(true);
        // Records the name of each one-shot clip. The callback captures this fixture, so it must
        // be removed before the fixture is destroyed.
        m_sound = Audio::onPlayOneShot.Add(
            [this](const AudioClip& clip, float) { sounds.push_back(clip.name()); });
    }
    // The sound hook goes first, so nothing played while the app shuts down can reach the
    // recorder.
    void TearDown() override {
        Audio::onPlayOneShot.Remove(m_sound);
        app.reset();
        HudText::SetProvider({});
        ResetStatics();
        PlayerPrefs::Close();
    }
    static void ResetStatics() {
        UIManager::ResetForTests();
        ConstellationManager::ResetForTests();
        EventManager::ResetForTests();
        DataManager::ResetForTests();
        TranslateManager::ResetForTests();
    }
    static Data& D() { return DataManager::data(); }

    // The flag must be stored before the load, since it decides whether the scene starts in the
    // tutorial. The pending load is applied at once, so the scene exists on return although no
    // frame has run.
    SceneMain* Load(bool tutorialDone = true) {
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, tutorialDone ? 1 : 0);
        RegisterMainScene();
        SceneManager::LoadScene("SceneMain");
        SceneManager::ApplyPendingLoad();
        return SceneManager::FindObjectOfType<SceneMain>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) app->Step(1.0f / 60);
    }
    // Key down and key up each get a frame of their own, so one call counts as one full press and
    // costs two frames.
    void PressBack() {
        Input::SimulateKey(SDLK_ESCAPE, true);
        Steps(1);
        Input::SimulateKey(SDLK_ESCAPE, false);
        Steps(1);
    }
    // Looks through the open popups by name and answers null when the exit question is not among
    // them. Tests use it both to find the popup and to prove that it is absent.
    PopupBase* OpenExit() const {
        for (PopupBase* p : UIManager::Instance()->openPopups())
            if (p->name() == "UIPopupExit") return p;
        return nullptr;
    }

    std::unique_ptr<App> app;
    std::vector<std::string> sounds;

  private:
    Event<const AudioClip&, float>::Token m_sound = 0;
};

TEST_F(SceneMainTest, LaysOutThePlayAreaOnThePortraitScreen) {
    SceneMain* scene = Load();
    ASSERT_NE(scene, nullptr);
    Steps(90);
    ASSERT_EQ(Camera::main(), scene->m_camera);
    // Half the visible height: the camera sees y from -6.4 to 6.4, and at 540x960 a width of 7.2
    // units.
    EXPECT_FLOAT_EQ(scene->m_camera->orthographicSize, 6.4f);

    // Flying stars aim at the panel's picture root.
    UIIngameConstellation* panel = scene->m_uiConstellation;
    Vector3 starRoot = panel->m_transRootStar->position();
    EXPECT_NEAR(starRoot.x, -1.2f, 1e-5f);
    EXPECT_NEAR(starRoot.y, 3.75f, 1e-5f);
    EXPECT_FLOAT_EQ(panel->m_transRootStar->lossyScale().x, 1.0f);

    // The board is centred, below the picture; the tray is below the board and on screen.
    Vector3 cell00 = scene->m_mapManager->rootTile()->position();
    // Cells are 0.78 apart, so the eighth cell lies 5.46 from the first. Their x values cancel
    // only if the board is centred, which puts the first at -2.73.
    Vector3 cell77 = scene->m_mapManager->rootTile()->TransformPoint({7 * 0.78f, 7 * 0.78f, 0});
    EXPECT_NEAR(cell00.x + cell77.x, 0.0f, 1e-4f);
    // Positions are cell centres; half a cell, 0.39, is added to reach the board's outer edge.
    float boardTop = cell77.y + 0.39f;
    float boardBottom = cell00.y - 0.39f;
    // Starts far above any star so the first one replaces it; the 0.15 taken off leaves room for
    // the star's own lower half.
    float lowestStar = 1e9f;
    for (const auto& item : panel->m_listConstellation)
        lowestStar = std::min(lowestStar, item.starItem->position().y - 0.15f);
    EXPECT_LT(boardTop, lowestStar);
    EXPECT_LT(boardBottom, 0.0f);
    EXPECT_GT(boardTop, 0.0f);
    Vector3 tray = scene->m_blockManager->tray()->position();
    EXPECT_LT(tray.y, boardBottom - 1.0f);
    // One unit below the tray's centre must still be above the bottom of the view at -6.4.
    EXPECT_GT(tray.y - 1.0f, -6.4f);
    // The drag root lines up with the board, and effects start from the board's cells.
    Vector3 drag = scene->m_blockManager->rootMoveBlock()->position();
    // A block dragged under this root uses the same cell coordinates as the board, so an offset
    // here would show blocks beside the cells they drop on.
    EXPECT_NEAR(drag.x, cell00.x, 1e-5f);
    EXPECT_NEAR(drag.y, cell00.y, 1e-5f);
    Vector3 fx = scene->m_effectManager->m_transRootCoin->position();
    EXPECT_NEAR(fx.y, cell00.y, 1e-5f);

    // A game runs: the tray holds blocks.
    EXPECT_NE(scene->m_blockManager->GetGameBlock(0), nullptr);
    // The clip is expected even though the app was configured without audio. A missing clip gives
    // an empty name and a failed comparison instead of a null access.
    EXPECT_EQ(Audio::musicClip() ? Audio::musicClip()->name() : "", "bgm");
}

struct ScreenCase {
    // Used both in the PNG's file name and as the test's suffix, so it must keep to characters
    // GoogleTest accepts in names.
    const char* name;
    int width, height;
};
class SceneMainScreenTest : public SceneMainTest, public testing::WithParamInterface<ScreenCase> {};

// Portrait, a taller phone and a wide desktop window: the sky fills what the camera sees and
// the picture is written (ORRIVALE_SHOT_DIR keeps it for people to look at).
TEST_P(SceneMainScreenTest, SkyCoversTheScreenAndAPictureIsWritten) {
    const ScreenCase& c = GetParam();
    // The size changes before the scene loads, so the scene is built for the new shape.
    app->ResizeOutput(c.width, c.height);
    SceneMain* scene = Load();
    ASSERT_NE(scene, nullptr);
    Steps(150);
    float half = scene->m_camera->orthographicSize;
    // Width over height turns the half height into a half width: 6.4 * 540 / 960 = 3.6. The sky
    // must reach at least that far to both sides of the centre.
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    Rect sky = scene->m_spriteBack->WorldBounds();
    EXPECT_LE(sky.x, -half * aspect + 1e-3f);
    EXPECT_GE(sky.x + sky.width, half * aspect - 1e-3f);
    EXPECT_LE(sky.y, -half + 1e-3f);
    EXPECT_GE(sky.y + sky.height, half - 1e-3f);

    const char* dir = std::getenv("ORRIVALE_SHOT_DIR");
    // Without a chosen folder the picture goes to the temporary directory under the process id,
    // which keeps test processes running side by side from overwriting each other.
    std::filesystem::path shot =
        dir ? std::filesystem::path(dir) / (std::string("scenemain-") + c.name + ".png")
            : std::filesystem::temp_directory_path() /
                  ("orrivale-scenemain-" + std::to_string(::getpid()) + ".png");
    app->RequestScreenshot(shot.string());
    // The request is served by the next frame, so the file can be checked only after this step.
    Steps(1);
    ASSERT_FALSE(app->screenshotFailed());
    SDL_Surface* img = IMG_Load(shot.string().c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, c.width);
    EXPECT_EQ(img->h, c.height);
    SDL_FreeSurface(img);
    // Only the temporary picture is deleted; one written to a chosen folder stays.
    if (!dir) std::filesystem::remove(shot);
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneMainScreenTest,
                         testing::Values(ScreenCase{"portrait", 540, 960},
                                         ScreenCase{"tall", 540, 1170},
                                         ScreenCase{"wide", 960, 600}),
                         [](const testing::TestParamInfo<ScreenCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(SceneMainTest, BackKeyAsksBeforeQuittingAndNoClosesTheQuestion) {
    Load();
    Steps(30);
    PressBack();
    PopupBase* exit = OpenExit();
    ASSERT_NE(exit, nullptr);
    // Exactly one sound: the press that opens the question must not also trigger a second one.
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(DataManager::ingame().isPause);
    Steps(30);  // the open animation ends
    // With the question open, the same key answers "no": it closes the popup and lifts the pause
    // without quitting.
    PressBack();
    Steps(30);
    EXPECT_EQ(OpenExit(), nullptr);
    EXPECT_FALSE(DataManager::ingame().isPause);
    EXPECT_FALSE(Application::isQuitting());
}

TEST_F(SceneMainTest, YesOnTheExitQuestionQuitsAndSaves) {
    Load();
    Steps(30);
    PressBack();
    auto* exit = dynamic_cast<UIPopupExit*>(OpenExit());
    ASSERT_NE(exit, nullptr);
    Steps(30);
    // Changed after the popup opened, so finding 777 in the store proves that the save came from
    // quitting and not from an earlier write.
    D().coin(777);
    exit->OnClickYes();
    EXPECT_TRUE(Application::isQuitting());
    Steps(1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN, 0), 777);
}

TEST_F(SceneMainTest, BackKeyDoesNothingDuringTheTutorial) {
    Load(false);
    Steps(30);
    // Guards the test's premise: without a running tutorial, the missing popup below would prove
    // nothing.
    ASSERT_NE(D().tutorial(), TUTORIAL_TYPE::NONE);
    PressBack();
    EXPECT_EQ(OpenExit(), nullptr);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SceneMainTest, BackKeyDoesNothingDuringTheTutorialWithNoPopupOnTop) {
    // Between the tutorial's popups the key reaches the scene itself, which must refuse it.
    Load(false);
    Steps(30);
    ASSERT_NE(D().tutorial(), TUTORIAL_TYPE::NONE);
    UIManager* ui = UIManager::Instance();
    while (PopupBase* top = ui->GetCurrentOpenPopup()) ui->ClosePopup(top);
    Steps(30);
    ASSERT_EQ(ui->GetCurrentOpenPopup(), nullptr);
    // Forgets whatever closing the popups played, so the check below concerns the key press alone.
    sounds.clear();
    PressBack();
    EXPECT_EQ(OpenExit(), nullptr);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SceneMainTest, TheHudButtonsLookRestingDuringTheTutorial) {
    Load(false);
    Steps(30);
    ASSERT_NE(D().tutorial(), TUTORIAL_TYPE::NONE);
    auto* hud = SceneManager::FindObjectOfType<UIIngame>();
    ASSERT_NE(hud, nullptr);
    // Reads the colour of the button's first child, which therefore has to be a SpriteRenderer;
    // another child placed before it would make the cast null.
    auto look = [](Collider2D* b) { return dynamic_cast<SpriteRenderer*>(b->GetChild(0))->color; };
    for (Collider2D* b : {hud->m_btnPuase, hud->m_btnConstellation, hud->m_btnShop})
        EXPECT_LT(look(b).a, 1.0f) << b->name() << " does nothing now and must look it";
    // No frame is stepped after this, so the buttons must take their full look back as soon as the
    // tutorial state changes.
    D().tutorial(TUTORIAL_TYPE::NONE);
    for (Collider2D* b : {hud->m_btnPuase, hud->m_btnConstellation, hud->m_btnShop})
        EXPECT_EQ(look(b).a, 1.0f) << b->name();
}

// The ways a player leaves the game: each writes the data at once; coming back does not.
struct LeaveCase {
    const char* name;
    // Plain function pointers, which the lambdas in the table can convert to because they capture
    // nothing.
    void (*leave)();
    void (*comeBack)();
};

void PushAppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);  // the pause notice runs inside the push
}
// Hands the event straight to Application without passing through SDL's queue, so its effect is
// complete on return.
void WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Application::HandleEvent(e);
}

class SceneMainLeaveTest : public SceneMainTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(SceneMainLeaveTest, SavesBeforeTheNoticeReturns) {
    Load();
    Steps(5);
    D().coin(1234);
    // No frame runs between leaving and reading the store, because a suspended or closing program
    // may never get another one.
    GetParam().leave();
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN, 0), 1234);
    // Changed after the save: if coming back also wrote, the store would hold 99 instead of 1234.
    D().coin(99);
    GetParam().comeBack();
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN, 0), 1234);
}

// Closing the window and quitting have no way back, so their second function is empty and the last
// check only confirms that the store is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Ways, SceneMainLeaveTest,
    testing::Values(LeaveCase{"Background", [] { PushAppEvent(SDL_APP_WILLENTERBACKGROUND); },
                              [] { PushAppEvent(SDL_APP_DIDENTERFOREGROUND); }},
                    LeaveCase{"Minimised", [] { WindowEvent(SDL_WINDOWEVENT_MINIMIZED); },
                              [] { WindowEvent(SDL_WINDOWEVENT_RESTORED); }},
                    LeaveCase{"WindowClosed", [] { WindowEvent(SDL_WINDOWEVENT_CLOSE); }, [] {}},
                    LeaveCase{"Quit", [] { Application::Quit(); }, [] {}}),
    [](const testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

TEST_F(SceneMainTest, TerminationSignalSavesOnTheNextFrame) {
    Load();
    Steps(5);
    D().coin(4321);
    // The handler has already run when raise returns. The store must still read 0, because writing
    // files inside a signal handler is not allowed; the handler may only leave a mark for the next
    // frame to act on.
    std::raise(SIGTERM);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN, 0), 0);
    Steps(1);
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN, 0), 4321);
}

TEST_F(SceneMainTest, LeavingTheSceneDropsItsSaveHook) {
    Load();
    Steps(5);
    // A scene with nothing but a root node, so that loading it removes the main scene and puts no
    // saving of its own in place.
    SceneManager::RegisterScene("Empty", [] { return std::make_unique<Node>("Empty"); });
    SceneManager::LoadScene("Empty");
    SceneManager::ApplyPendingLoad();
    D().coin(55);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Application::HandleEvent(e);
    // Only 55 is ruled out: the main scene may have stored an earlier coin value while it was
    // alive. Finding 55 would mean that its hook still ran after the scene was gone.
    EXPECT_NE(PlayerPrefs::GetInt(SaveKeyString::COIN, 0), 55);
}

}  // namespace

namespace {

TEST_F(SceneMainTest, CompletedConstellationPaysIntoTheHudCounter) {
    SceneMain* scene = Load();
    ASSERT_NE(scene, nullptr);
    Steps(60);
    ConstellationManager& m = ConstellationManager::Instance();
    // Kept from the start, so the end of the test can tell that the panel has moved on to another
    // constellation.
    auto shown = D().ingameConstellationData;
    ASSERT_NE(shown, nullptr);
    const int32_t reward = shown->tableData->reward;
    const int32_t before = D().uiCoin();
    // Every credited star flies and lands; the landing of the last one starts the celebration.
    while (shown->state == ConstellationData::CONSTELLATION_STATE::NOT_CLEAR) {
        // One pass does by hand what one earned star goes through: credit, check for completion,
        // launch, landing. No frames run, so the landing is reported directly instead of waiting
        // for a flight.
        ConstellationStarData* star = m.AddStar();
        m.CheckClearConstellation();
        m.SendEffect();
        m.EffectComplete(star, false);
    }
    // The owned coins rise by the full reward at once, while the displayed counter waits for the
    // coins to fly in.
    ASSERT_EQ(D().coin(), before + reward);
    ASSERT_TRUE(scene->m_uiConstellation->isCompleteEffectPlaying());
    // Meanwhile the HUD buttons click but open nothing.
    CoreLink::PlayedSounds().clear();
    scene->m_uiIngame->OnClickConstellation();
    scene->m_uiIngame->OnClickPause();
    scene->m_uiIngame->OnClickShop();
    EXPECT_EQ(CoreLink::PlayedSounds().size(), 3u);
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), nullptr);

    // 295 frames, just under five seconds of game time.
    Steps(60 * 4 + 55);  // pulse, slide in, burst: the coins are on their way
    if (const char* dir = std::getenv("ORRIVALE_SHOT_DIR")) {
        app->RequestScreenshot((std::filesystem::path(dir) / "scenemain-complete.png").string());
        Steps(1);
    }
    Steps(60 * 4);
    // The counter is paid in tens, and the integer division drops the rest: a reward of 125 would
    // show 120 more.
    EXPECT_EQ(D().uiCoin(), before + reward / 10 * 10);
    EXPECT_FALSE(scene->m_uiConstellation->isCompleteEffectPlaying());
    EXPECT_NE(D().ingameConstellationData, shown);
    if (const char* dir = std::getenv("ORRIVALE_SHOT_DIR")) {
        app->RequestScreenshot((std::filesystem::path(dir) / "scenemain-next.png").string());
        Steps(1);
    }
}

}  // namespace

// A tutorial left after its first drop: its points and stars were never stored, so the
// replayed tutorial pays them once; a finished tutorial's rewards are stored and kept.
TEST_F(SceneMainTest, TutorialQuitAndRelaunchPaysItsRewardsOnce) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orrivale-tutorial-" + std::to_string(getpid()));
    // Removes what an aborted run with the same process id may have left, so the first launch
    // really finds no saved data.
    std::filesystem::remove_all(dir);
    // The fixture's app goes before launch builds its own. The lambda's ASSERTs leave only the
    // lambda, so the test itself continues after a failed launch.
    app.reset();
    auto launch = [&] {
        // What a start of the program does: a fresh store opened on the data folder, then
        // the main scene.
        ResetStatics();
        // Closing and reopening on the folder means each launch sees only what the previous one
        // wrote to disk.
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        AppConfig c;
        c.headless = true;
        c.audio = false;
        c.width = 180;  // small pictures: the test is about the data
        c.height = 320;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        // The tables and saved data through the game's own loading step, and the start
        // state (the platform services of a full start play no part here).
        TranslateManager::Instance().Init();
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        std::string error;
        ASSERT_TRUE(GameStartup::LoadPlayerData(error)) << error;
        GameManager::SetStartState();
        RegisterMainScene();
        SceneManager::LoadScene("SceneMain");
        SceneManager::ApplyPendingLoad();
        Steps(90);  // the board and the tray come in
    };
    // Ends a run in the order a real exit needs: the quit request, a frame to act on it, then the
    // scene while the app still exists, and the app last.
    auto quit = [&] {
        Application::Quit();
        Steps(1);
        SceneManager::Reset();
        app.reset();
    };
    auto dropTutorialBlock = [&](int32_t x, int32_t y) {
        auto* tray = SceneManager::FindObjectOfType<BlockManager>();
        auto* game = SceneManager::FindObjectOfType<GameManager>();
        ASSERT_TRUE(tray && game);
        SlotData& slot = *DataManager::ingame().slotData[1];
        ASSERT_EQ(slot.state, SlotData::SLOT_STATE::PUT_ENABLE);
        // Calls the game's drop handler directly instead of simulating a drag. The block always
        // comes from slot 1, which must be ready to place, and x and y name the target cell.
        game->CallbakcPutBlock(x, y, slot, tray->GetGameBlock(1));
        Steps(150);  // the stars land and the next step comes
    };
    // Adds up the saved star counts of the current constellation, which shows whether a replay
    // paid twice.
    auto credited = [] {
        int32_t n = 0;
        for (auto& star : D().currentConstellationData->starDatas) n += star->saveData->star;
        return n;
    };

    launch();
    ASSERT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_01);
    dropTutorialBlock(1, 2);
    ASSERT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_02);
    // The first drop is worth 56 points and two stars. Quitting now, in the middle of the
    // tutorial, must lose both.
    EXPECT_EQ(DataManager::ingame().score, 56);
    EXPECT_EQ(credited(), 2);
    quit();

    launch();
    // The tutorial starts again from its first step with nothing of the first run banked.
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_01);
    EXPECT_EQ(DataManager::ingame().score, 0);
    EXPECT_EQ(D().bestScore(), 0);
    EXPECT_EQ(credited(), 0);
    dropTutorialBlock(1, 2);
    EXPECT_EQ(DataManager::ingame().score, 56);
    EXPECT_EQ(credited(), 2);
    dropTutorialBlock(1, 1);
    dropTutorialBlock(2, 2);
    // Read without quitting first: the last drop itself stores the finished flag.
    ASSERT_EQ(PlayerPrefs::GetInt(SaveKeyString::TUTORIAL, 0), 1);
    const int64_t score = DataManager::ingame().score;
    // One term per drop, 2756 in total. Had the abandoned run been banked too, another 56 would
    // appear.
    EXPECT_EQ(score, 56 + 180 + 2520);
    EXPECT_EQ(credited(), 7);
    quit();

    launch();
    // Done: the first game resumes with the tutorial's points and stars, once.
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::NONE);
    EXPECT_EQ(DataManager::ingame().score, score);
    EXPECT_EQ(credited(), 7);
    quit();
    // The store is closed before its folder is deleted, so it no longer has anything to write
    // there.
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

// Over a popup the player sees one coin counter: the popup's, in the HUD counter's place
// (which is hidden meanwhile and back when the popup closes).
TEST_F(SceneMainTest, PopupCoinCounterLiesOverTheHudCounter) {
    Load();
    Steps(90);
    auto* hud = SceneManager::FindObjectOfType<UIIngame>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->coinGroup()->activeInHierarchy());
    // Measured while the HUD counter is still visible, as the popup hides it. Screen pixels are
    // the common ground between the world-space HUD and the popup's canvas.
    const Vector3 hudNumber = Camera::main()->WorldToScreenPoint(hud->coinNumber()->position());
    const Vector3 hudShop = Camera::main()->WorldToScreenPoint(hud->m_btnShop->position());
    // A value set just before opening, so the popup's text shows that it reads the current
    // counter.
    D().uiCoin(620);
    auto* pause = UIManager::Instance()->OpenPopup<UIPopupPause>();
    ASSERT_NE(pause, nullptr);
    Steps(40);  // opened, and the counter re-centred
    // Depth-first search for the first UICoin under a node, null if there is none. It is a
    // std::function because the lambda has to call itself by name.
    std::function<UICoin*(Node*)> find = [&](Node* n) -> UICoin* {
        if (auto* c = dynamic_cast<UICoin*>(n)) return c;
        for (size_t i = 0; i < n->childCount(); ++i)
            if (UICoin* c = find(n->GetChild(i))) return c;
        return nullptr;
    };
    UICoin* coin = find(pause);
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(hud->coinGroup()->activeInHierarchy());
    EXPECT_FALSE(hud->m_btnShop->activeInHierarchy());
    EXPECT_EQ(coin->m_textCoin->text(), "620");
    const Canvas* canvas = Canvas::Of(coin);
    ASSERT_NE(canvas, nullptr);
    auto screenOf = [&](const Node* n) { return canvas->CanvasToScreen(n->position().xy()); };
    Vector2 number = screenOf(coin->m_textCoin), shop = screenOf(coin->m_btnShop);
    // Two pixels of tolerance absorb rounding between the two coordinate paths.
    EXPECT_NEAR(number.x, hudNumber.x, 2.0f);
    EXPECT_NEAR(number.y, hudNumber.y, 2.0f);
    EXPECT_NEAR(shop.x, hudShop.x, 2.0f);
    EXPECT_NEAR(shop.y, hudShop.y, 2.0f);
    UIManager::Instance()->ClosePopup(pause);
    Steps(40);
    EXPECT_TRUE(hud->coinGroup()->activeInHierarchy());
    EXPECT_TRUE(hud->m_btnShop->activeInHierarchy());
}
