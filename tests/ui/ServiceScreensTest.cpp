// The game's side of the platform services: the result popup's leaderboard path through the
// sign-in prompt, the leaderboard screen, and the share notice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../HeadlessAppFixture.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "engine/Application.h"
#include "engine/FontLibrary.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/UIButton.h"
#include "engine/UIScrollArea.h"
#include "engine/UIText.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/GameServiceDesktop.h"
#include "platform/desktop/ShareDesktop.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/PlayerName.h"
#include "services/ShareManager.h"
#include "ui/GameServiceScreens.h"
#include "ui/ResultActions.h"
#include "ui/ServiceLinks.h"
#include "ui/TranslateManager.h"
#include "ui/UIPopupLeaderboard.h"
#include "ui/UIPopupSignIn.h"
#include "ui/UIToast.h"

namespace {

// One simulated frame at 60 per second. The waits below count frames, so Steps(30) is half a
// second and Steps(4 * 60) is four seconds.
constexpr float kDt = 1.0f / 60;

// Gives each test a signed-out player, an in-memory board, English text and a bare scene. The
// managers are process-wide, so whatever a test changes in them has to be put back in TearDown()
// or by the test itself, or it reaches the next test. Tests act through ResultActions or simulated
// input, advance frames with Steps(), then look up the open popup and read its widgets.
class ServiceScreensTest : public HeadlessAppFixture {
  protected:
    void SetUp() override {
        HeadlessAppFixture::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the rest would run on a half-built app.
        if (HasFatalFailure()) return;
        TranslateManager::ResetForTests();
        TranslateManager::Instance().Init();
        // Pinned because some tests compare literal English, such as "Please enter a name."
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        ResultActions::ResetForTests();
        DesktopServices::InstallShare();
        GameServiceManager::ResetForTests();
        // The factory has to be in place before Init() at the end of this function. SQLite's
        // ":memory:" database lives only as long as its connection, so no profile or score carries
        // over to another test.
        GameServiceManager::SetServiceFactory([] {
            return std::make_unique<GameServiceDesktop>(
                std::make_unique<GameServiceStore>(":memory:", GameServiceStore::Mode::Deferred));
        });
        ServiceLinks::Install();
        // The load is applied by hand, so the scene is there before the services start and without
        // running a frame.
        SceneManager::RegisterScene("Test", [] { return std::make_unique<Node>("Scene"); });
        SceneManager::LoadScene("Test");
        SceneManager::ApplyPendingLoad();
        GameServiceManager::Instance().Init();
    }
    void TearDown() override {
        ServiceLinks::Uninstall();
        GameServiceManager::ResetForTests();
        ResultActions::ResetForTests();
        ShareManager::ResetForTests();
        // The share test's writer captures a local by reference, so it must not stay installed
        // once that test has returned, including when an assertion ends it early.
        ShareDesktop::SetClipboardWriter(nullptr);
        TranslateManager::ResetForTests();
        Resources::ClearTemplates();
        // Base teardown comes last, mirroring SetUp(), so the resets above run while the app is
        // still there.
        HeadlessAppFixture::TearDown();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) app->Step(kDt);
    }
    // The cast is unchecked and holds because each factory installed in these tests builds a
    // GameServiceDesktop. The manager owns the object, so don't keep the reference across
    // GameServiceManager::ResetForTests().
    GameServiceDesktop& Desktop() {
        return *static_cast<GameServiceDesktop*>(GameServiceManager::Instance().gameService.get());
    }
    // Yields null when no popup of that type is open, which tests use both to find a popup and to
    // prove that one has closed.
    template <typename T>
    T* OpenPopup() {
        return UIManager::Instance()->GetOpenPopup<T>();
    }
    // Signs in as name through the prompt, as a player would.
    void SignInThroughPrompt(const std::string& name) {
        // Needs a signed-out player, since a signed-in one gets the board and no prompt. An ASSERT
        // in here leaves only this helper and not the calling test, so callers check the resulting
        // state themselves.
        ResultActions::ShowLeaderboard();
        Steps(30);
        UIPopupSignIn* prompt = OpenPopup<UIPopupSignIn>();
        ASSERT_NE(prompt, nullptr);
        // The field must be either empty or already hold this exact name. On a second sign-in as
        // "Orion" the name is already there, and typing it again would add to it.
        if (prompt->name() != name) {  // the last name is offered again
            Input::SimulateText(name);
            Steps(1);
        }
        Input::SimulateKey(SDLK_RETURN, true);
        Input::SimulateKey(SDLK_RETURN, false);
        // Long enough for the sign-in to be answered over later frames, the prompt to close and
        // the board to open in its place.
        Steps(40);
    }
};

TEST_F(ServiceScreensTest, SignedOutTheButtonSignsInReportsTheBestAndShowsTheBoard) {
    // Set while signed out, so the 3,100 on the board can only come from the report made at
    // sign-in.
    DataManager::data().bestScore(3100);
    SignInThroughPrompt("Nova");
    EXPECT_EQ(OpenPopup<UIPopupSignIn>(), nullptr);
    ASSERT_TRUE(GameServiceManager::Instance().IsLogin());
    UIPopupLeaderboard* board = OpenPopup<UIPopupLeaderboard>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->entryCount(), 1);
    const auto& row = board->rows()[0];
    EXPECT_TRUE(row.root->activeSelf());
    EXPECT_EQ(row.name->text(), "Nova");
    EXPECT_EQ(row.score->text(), "3,100");
    EXPECT_EQ(board->playerRow().rank->text(), "1");
    EXPECT_TRUE(board->signOutButton()->activeSelf());
    EXPECT_TRUE(Desktop().GetSaveDataValid().isValid) << "the saved game opened after sign-in";
}

TEST_F(ServiceScreensTest, ScoresOfAGameReachTheBoardAndSurviveSigningOutAndBackIn) {
    SignInThroughPrompt("Orion");
    UIManager::Instance()->AndroidBackKey();  // as the main scene routes the back key
    Steps(30);
    // Makes sure the board is really gone, so the lookup further down finds a newly opened one and
    // not this one with its old rows.
    ASSERT_EQ(OpenPopup<UIPopupLeaderboard>(), nullptr);

    // The board receives the running total and not the single gain: 480, then 480 + 220 = 700.
    DataManager::ingame().AddScore(480);
    DataManager::ingame().AddScore(220);
    Steps(2);
    ResultActions::ShowLeaderboard();  // signed in: shown without a report
    Steps(30);
    UIPopupLeaderboard* board = OpenPopup<UIPopupLeaderboard>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->rows()[0].score->text(), "700");

    board->OnClickSignOut();
    Steps(30);
    EXPECT_FALSE(GameServiceManager::Instance().IsLogin());
    DataManager::ingame().AddScore(5000);  // signed out: dropped
    Steps(2);

    SignInThroughPrompt("Orion");  // same name, same profile
    board = OpenPopup<UIPopupLeaderboard>();
    ASSERT_NE(board, nullptr);
    // Still one entry, so the second sign-in reused the profile and did not add another "Orion".
    ASSERT_EQ(board->entryCount(), 1);
    // Signing out does not reset the running score: 700 + 5,000 = 5,700.
    EXPECT_EQ(board->rows()[0].score->text(), "5,700") << "the stored best, reported at sign-in";
}

TEST_F(ServiceScreensTest, ACancelledSignInDoesNothingFurther) {
    ResultActions::ShowLeaderboard();
    Steps(30);
    ASSERT_NE(OpenPopup<UIPopupSignIn>(), nullptr);
    UIManager::Instance()->AndroidBackKey();
    // The same wait as after a successful sign-in, so a board that was going to open would be open
    // by now and its absence means something.
    Steps(40);
    EXPECT_EQ(OpenPopup<UIPopupSignIn>(), nullptr);
    EXPECT_EQ(OpenPopup<UIPopupLeaderboard>(), nullptr);
    EXPECT_FALSE(GameServiceManager::Instance().IsLogin());
}

TEST_F(ServiceScreensTest, ThePromptKeepsTheNameShortAndPrintable) {
    ResultActions::ShowLeaderboard();
    Steps(30);
    UIPopupSignIn* prompt = OpenPopup<UIPopupSignIn>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->m_btnOK->interactable) << "nothing to sign in with yet";
    // Pressing it anyway, or Enter, says what is missing and keeps the prompt.
    for (bool enter : {false, true}) {
        // Hides the notice from the first pass, so the second pass has to raise its own. Find()
        // may return null before the first notice.
        if (UIToast* old = UIToast::Find()) old->Hide();
        if (enter) {
            Input::SimulateKey(SDLK_RETURN, true);
            Steps(1);
            Input::SimulateKey(SDLK_RETURN, false);
        } else {
            // Calls the handler directly because the button is not interactable at this point; the
            // press must still be answered.
            prompt->m_btnOK->OnPointerClick(PointerEventData{});
        }
        Steps(1);
        UIToast* toast = UIToast::Find();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->isShowing()) << (enter ? "Enter" : "OK");
        EXPECT_EQ(toast->text()->text(), "Please enter a name.");
        // Comparing the pointer shows that the same prompt stayed open, not that a new one
        // replaced it.
        EXPECT_EQ(OpenPopup<UIPopupSignIn>(), prompt);
    }
    // 10,240 letters arrive in one go, far over the limit. The limit is counted in code points,
    // not bytes.
    Input::SimulateText(std::string(10 * 1024, 'k') + "\x01");
    Steps(1);
    EXPECT_EQ(PlayerName::Codepoints(prompt->name()), PlayerName::kMaxCodepoints);
    // One backspace must leave exactly one less than the maximum. If the surplus were kept and
    // merely hidden, the length would still read as the maximum.
    Input::SimulateKey(SDLK_BACKSPACE, true);
    Input::SimulateKey(SDLK_BACKSPACE, false);
    Steps(1);
    EXPECT_EQ(PlayerName::Codepoints(prompt->name()), PlayerName::kMaxCodepoints - 1);
    EXPECT_TRUE(prompt->m_btnOK->interactable);
}

// Names that would show blank or as boxes on the board are refused at the prompt, which says
// so and stays open; a name that shows goes through, also where there are no system fonts
// (the browser) and only the game's own faces draw it.
struct RefusedName {
    // Becomes the suffix of the generated test name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    std::string text;
    bool refused;
    // Defaults to true, so only the rows about missing system fonts need to give it.
    bool systemFonts = true;
};

class PromptNames : public ServiceScreensTest, public testing::WithParamInterface<RefusedName> {};

TEST_P(PromptNames, RefuseWhatCannotBeSeen) {
    const RefusedName& c = GetParam();
    // Set before the prompt opens, so the name is judged with this choice of fonts from the start.
    FontLibrary::SetSystemFontsEnabled(c.systemFonts);
    // The font switch is global and the fixture does not reset it. A destructor restores it even
    // when an ASSERT returns early.
    struct Restore {
        ~Restore() { FontLibrary::SetSystemFontsEnabled(true); }
    } restore;
    ResultActions::ShowLeaderboard();
    Steps(30);
    UIPopupSignIn* prompt = OpenPopup<UIPopupSignIn>();
    ASSERT_NE(prompt, nullptr);
    Input::SimulateText(c.text);
    Steps(1);
    Input::SimulateKey(SDLK_RETURN, true);
    Input::SimulateKey(SDLK_RETURN, false);
    Steps(40);
    if (c.refused) {
        EXPECT_EQ(OpenPopup<UIPopupSignIn>(), prompt) << c.name << ": the prompt stays";
        EXPECT_TRUE(prompt->m_textError->activeSelf()) << c.name;
        // Compared through the prompt's own key, so rewording the message does not break the test.
        EXPECT_EQ(prompt->m_textError->text(),
                  TranslateManager::Instance().GetTranslateText(UIPopupSignIn::kRefusedKey));
        EXPECT_FALSE(Desktop().IsLogin()) << c.name;
    } else {
        EXPECT_EQ(OpenPopup<UIPopupSignIn>(), nullptr) << c.name;
        EXPECT_TRUE(Desktop().IsLogin()) << c.name;
    }
}

// The rows are chosen to sit on both sides of the rule. U+0301 is refused alone but accepted after
// the "e" of "Jose", and with system fonts off plain Latin still passes while a private-use
// character is still refused.
INSTANTIATE_TEST_SUITE_P(
    Names, PromptNames,
    testing::Values(RefusedName{"tag_characters", "\U000E0041\U000E0042\U000E0043", true},
                    RefusedName{"combining_marks_alone", "\u0301\u0308\u0323", true},
                    RefusedName{"format_characters", "\u00AD\u2061\u061C", true},
                    RefusedName{"no_font_draws_it", "\U000F0000\U000F0001", true},
                    RefusedName{"a_letter_with_its_mark", "Jose\u0301", false},
                    RefusedName{"latin_with_no_system_fonts", "Wren Web", false, false},
                    RefusedName{"no_font_draws_it_with_no_system_fonts", "\U000F0000", true,
                                false}),
    [](const testing::TestParamInfo<RefusedName>& p) { return std::string(p.param.name); });

TEST_F(ServiceScreensTest, TheBoardScrollsThroughManyEntriesWithAFewRowViews) {
    GameServiceStore& store = Desktop().store();
    // Scores fall by 10 from 100,000 for p0 to 98,510 for p149, so there are no ties and the order
    // is fixed.
    for (int i = 0; i < 150; ++i)
        store.SignIn("p" + std::to_string(i),
                     [&store, i](std::optional<GameServiceStore::Player> p) {
                         store.Submit(GPGSIds::leaderboard_rank, p->id, 100000 - i * 10,
                                      GameServiceDesktop::Now());
                     });
    // Completes the queued sign-ins and submissions, so all 150 entries are stored before the
    // player signs in through the prompt.
    store.Flush();
    // Lower than every other score, which puts this player at rank 151, behind the 150 above.
    DataManager::data().bestScore(5);
    SignInThroughPrompt("last");
    UIPopupLeaderboard* board = OpenPopup<UIPopupLeaderboard>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->entryCount(), GameServiceDesktop::kLeaderboardRows);
    EXPECT_EQ(board->playerRow().rank->text(), "151") << "pinned although far below the top";
    EXPECT_EQ(board->rows()[0].name->text(), "p0");

    for (int i = 0; i < 5; ++i) {
        // Each wheel movement gets its own frame, so it is handled before the next one arrives.
        Input::SimulateWheel(-3);
        Steps(1);
    }
    // A row view's bound is the index of the entry it currently shows. Starting from -1 lets any
    // real index replace it.
    int lowest = -1;
    for (const auto& r : board->rows()) lowest = std::max(lowest, r.bound);
    // The range proves that the list moved past its first rows but has not run to the end.
    EXPECT_GE(lowest, 20);
    EXPECT_LT(lowest, 40);
    // Far more than the list's height, so the scroll has to stop at the end. No frame is stepped
    // afterwards, so the rows must be rebound within this call.
    board->scrollArea()->ScrollBy({0, 1e6f});  // to the end
    lowest = -1;
    for (const auto& r : board->rows()) lowest = std::max(lowest, r.bound);
    EXPECT_EQ(lowest, GameServiceDesktop::kLeaderboardRows - 1);
    // Entry i is shown by view i % kRowViews, so views are reused in turn. With 12 views, say,
    // entry 25 would be in view 1.
    const auto& last = board->rows()[(size_t)lowest % UIPopupLeaderboard::kRowViews];
    EXPECT_EQ(last.rank->text(), std::to_string(GameServiceDesktop::kLeaderboardRows));

    // The scores were submitted with the current time, so p0 leads this week's list too. View 0
    // showing p0 again means the scroll position was reset along with the period.
    board->SelectPeriod(GameServiceStore::PERIOD::THIS_WEEK);
    EXPECT_EQ(board->period(), GameServiceStore::PERIOD::THIS_WEEK);
    EXPECT_EQ(board->rows()[0].name->text(), "p0") << "the list starts at the top again";
}

TEST_F(ServiceScreensTest, AnUnreadableBoardSaysItIsUnavailable) {
    LeaderboardScreenData data;  // pages not ok
    GameServiceScreens::Instance().ShowLeaderboard(data, nullptr);
    Steps(30);
    UIPopupLeaderboard* board = OpenPopup<UIPopupLeaderboard>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->statusText()->activeSelf());
    EXPECT_EQ(board->statusText()->text(),
              TranslateManager::Instance().GetTranslateText("normal170"));
    EXPECT_FALSE(board->signOutButton()->activeSelf());
}

TEST_F(ServiceScreensTest, BoardsFromThisMachineSayTheServerIsOffline) {
    for (bool offline : {true, false}) {
        LeaderboardScreenData data;
        // Both pages must be marked ok, or the board would show its unavailable message instead of
        // the entry.
        data.allTime.ok = data.thisWeek.ok = true;
        data.allTime.top.push_back({1, 0, "ann", 40});
        data.offline = offline;
        GameServiceScreens::Instance().ShowLeaderboard(data, nullptr);
        Steps(30);
        UIPopupLeaderboard* board = OpenPopup<UIPopupLeaderboard>();
        ASSERT_NE(board, nullptr);
        // activeInHierarchy also takes the parents into account, so the notice has to be really on
        // show and not just switched on under a hidden parent.
        EXPECT_EQ(board->offlineText()->activeInHierarchy(), offline);
        if (offline) {
            EXPECT_EQ(board->offlineText()->text(),
                      TranslateManager::Instance().GetTranslateText("normal390"));
        }
        // Closed and given time to go, so the second pass opens its own board and a notice left
        // from the first cannot count.
        UIManager::Instance()->ClosePopup(board);
        Steps(30);
    }
}

// A leaderboard file that cannot be used (a folder in its place, a lock, a read-only disk):
// the button still answers, with the board saying it is unavailable.
TEST_F(ServiceScreensTest, ABoardThatCannotOpenStillAnswersTheButton) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orrivale-board-folder-" + std::to_string(::getpid()));
    // Creates a folder at the very path where the store expects its file, so SQLite cannot open
    // it.
    std::filesystem::create_directories(dir / GameServiceStore::kFileName);
    // SetUp() has already started a service on the in-memory store. It has to be dropped before
    // the new factory and Init() can take effect.
    GameServiceManager::ResetForTests();
    GameServiceManager::SetServiceFactory([dir] {
        return std::make_unique<GameServiceDesktop>(std::make_unique<GameServiceStore>(
            (dir / GameServiceStore::kFileName).string(), GameServiceStore::Mode::Deferred));
    });
    GameServiceManager::Instance().Init();
    // Lets the deferred open fail before the button is pressed, so the press meets a board already
    // known to be unusable.
    Steps(40);
    ResultActions::ShowLeaderboard();
    Steps(40);
    // No name is asked for, because there is no board to sign in to.
    EXPECT_EQ(OpenPopup<UIPopupSignIn>(), nullptr);
    UIPopupLeaderboard* board = OpenPopup<UIPopupLeaderboard>();
    ASSERT_NE(board, nullptr) << "the button did nothing";
    EXPECT_EQ(board->statusText()->text(),
              TranslateManager::Instance().GetTranslateText("normal170"));
    std::filesystem::remove_all(dir);
}

// A leaderboard file SQLite calls damaged is set aside: the player is told once and signs in
// to a fresh board.
TEST_F(ServiceScreensTest, ADamagedBoardIsStartedAfreshWithANotice) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orrivale-board-damaged-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / GameServiceStore::kFileName;
    // 4,096 bytes without SQLite's file header, so it is rejected as not being a database. The
    // temporary stream closes at the end of this statement, which puts the bytes on disk before
    // the store opens the file.
    std::ofstream(file, std::ios::binary) << std::string(4096, 'z');
    GameServiceManager::ResetForTests();
    GameServiceManager::SetServiceFactory([file] {
        return std::make_unique<GameServiceDesktop>(
            std::make_unique<GameServiceStore>(file.string(), GameServiceStore::Mode::Deferred));
    });
    GameServiceManager::Instance().Init();
    // Nothing is pressed in these frames, so the notice has to come from opening the store.
    Steps(40);
    UIToast* toast = UIToast::Find();
    ASSERT_NE(toast, nullptr) << "no notice";
    EXPECT_TRUE(toast->isShowing());
    EXPECT_EQ(toast->text()->text(),
              TranslateManager::Instance().GetTranslateText(GameServiceDesktop::kRenewedNoticeKey));
    SignInThroughPrompt("Fresh");
    EXPECT_TRUE(Desktop().IsLogin());
    std::filesystem::remove_all(dir);
}

TEST_F(ServiceScreensTest, ShareCopiesTheScoreAndShowsItsNotice) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("orrivale-share-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The share image is written to disk, so the data path is pointed at a temporary folder first.
    // The path is global and is set back at the end of the test.
    Application::SetPersistentDataPath(dir.string());
    std::string copied;
    // Stands in for the system clipboard: it keeps the text for the checks below, and returning
    // true reports the copy as done.
    ShareDesktop::SetClipboardWriter([&](const std::string& t) {
        copied = t;
        return true;
    });
    DataManager::ingame().AddScore(1234);
    ResultActions::ShareText("", ResultActions::GetLink(ResultActions::LINK::SHARE));
    Steps(2);
    EXPECT_NE(copied.find("I scored 1,234 points"), std::string::npos) << copied;
    EXPECT_NE(copied.find(ResultActions::GetLink(ResultActions::LINK::SHARE)), std::string::npos);
    UIToast* toast = UIToast::Find();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isShowing());
    EXPECT_EQ(toast->text()->text(), TranslateManager::Instance().GetTranslateText("normal161"));
    EXPECT_TRUE(std::filesystem::is_regular_file(ShareManager::ImagePath()));
    // Four seconds without input, after which the notice must have gone by itself.
    Steps(4 * 60);
    EXPECT_FALSE(toast->isShowing());

    // Returning false reports a failed copy, which must bring up a different message from the one
    // for success. The toast pointer from above is still used, as the same toast object shows
    // both.
    ShareDesktop::SetClipboardWriter([](const std::string&) { return false; });
    ResultActions::ShareText("", "");
    Steps(2);
    EXPECT_EQ(toast->text()->text(), TranslateManager::Instance().GetTranslateText("normal162"));
    Application::SetPersistentDataPath("");
    std::filesystem::remove_all(dir);
}

}  // namespace
