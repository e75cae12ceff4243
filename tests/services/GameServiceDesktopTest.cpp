// The desktop game service: sign-in outcomes, what reaches the board, sign-out and back,
// the saved game opened after each sign-in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/AchieveScoreTable.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "platform/desktop/GameServiceDesktop.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/IGameServiceScreens.h"

namespace {

// SetUp pins the service's clock to this value, so no result depends on the day of the run. It is
// 33600 seconds, or 9 h 20 min, after 2025-12-29 00:00 UTC, well inside one week.
constexpr int64_t kNow = 1767000000;
const std::string kBoard = "board";

// Answers the prompt as a test tells it to and records what was shown.
class FakeScreens : public IGameServiceScreens {
  public:
    // Name and Cancel answer inside ShowSignIn, before it returns. Hold keeps the callback in
    // held, so that a test can act while the prompt is still open and answer later, or after the
    // service is gone.
    enum class Answer { Name, Cancel, Hold };
    Answer answer = Answer::Name;
    std::string name = "Ann";
    int prompts = 0;
    std::string suggested;
    // Filled only under Hold. Tests assert it before calling it, since an empty std::function
    // throws when called.
    std::function<void(std::optional<std::string>)> held;
    std::vector<LeaderboardScreenData> boards;
    // The sign-out callback of the latest board shown. It stays empty until a board has been
    // requested and pumped.
    std::function<void()> signOut;
    std::vector<AchievementScreenData> achievements;

    void ShowSignIn(std::string s, std::function<void(std::optional<std::string>)> done) override {
        ++prompts;
        suggested = std::move(s);
        if (answer == Answer::Hold)
            held = std::move(done);
        else
            done(answer == Answer::Name ? std::optional<std::string>(name) : std::nullopt);
    }
    void ShowLeaderboard(LeaderboardScreenData data, std::function<void()> onSignOut) override {
        boards.push_back(std::move(data));
        signOut = std::move(onSignOut);
    }
    void ShowAchievements(AchievementScreenData data) override {
        achievements.push_back(std::move(data));
    }
    void ShowNotice(const std::string& key) override { notices.push_back(key); }
    std::vector<std::string> notices;
};

// Runs a real service on a real database file, with the screens, clock and preferences replaced.
// Requests queue in the store, Pump completes them, and the callbacks leave their traces in the
// fields here. Start comes first in every test, as gs is null before it. The screens and the
// recorded events outlive a restart, so their counts run on through the whole test.
class GameServiceDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        // Opened once per test and not in Start, so the preferences last when a test restarts the
        // service.
        PlayerPrefs::OpenInMemory();
        GameServiceManager::SetScreens(&screens);
        GameServiceDesktop::SetClockForTests([] { return kNow; });
        // The process id and the test name keep runs side by side out of each other's database.
        // The name of a parameterised test holds a slash, so the folder can be nested, which is
        // why create_directories is used.
        dir = std::filesystem::temp_directory_path() /
              ("orrivale-gs-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / GameServiceStore::kFileName).string();
    }
    void TearDown() override {
        // The service goes first, while the screens, clock and preferences it was given are still
        // in place and before the folder under its open database is deleted.
        gs.reset();
        GameServiceManager::SetScreens(nullptr);
        GameServiceDesktop::SetClockForTests(nullptr);
        std::filesystem::remove_all(dir);
        PlayerPrefs::Close();
        Debug::SetQuiet(false);
    }
    // A fresh start of the service on the same database.
    GameServiceDesktop& Start() {
        // The old service has to close the database before the new one opens it. Assignment alone
        // would build the new service first and leave both on the same file for a moment.
        gs.reset();
        gs = std::make_unique<GameServiceDesktop>(
            std::make_unique<GameServiceStore>(path, GameServiceStore::Mode::Deferred));
        // The listeners are attached before Init because Init itself raises a saved-game event,
        // the leading false that the tests expect in saveFiles.
        gs->AddEventChangeLogin([this](bool v) { logins.push_back(v); });
        gs->AddEventChangeSaveFile(
            [this](const SaveDataValid& v) { saveFiles.push_back(v.isValid); });
        gs->Init();
        return *gs;
    }
    void Pump() {
        // The store's answers are delivered first, so the service's own pump works on the state
        // they leave behind.
        gs->store().Flush();
        gs->Pump();  // as the frame does after the answers
    }
    // Signs in through Login with both callbacks; answers the result.
    std::optional<bool> Login(bool* saveFileDone = nullptr) {
        // An empty result means the callback never ran, which differs from an answer of false. The
        // local is captured by reference, so the answer must come before this returns; tests that
        // hold the prompt call gs->Login themselves.
        std::optional<bool> result;
        gs->Login([&](bool ok) { result = ok; },
                  [saveFileDone] {
                      if (saveFileDone) *saveFileDone = true;
                  });
        Pump();
        return result;
    }
    GameServiceStore::Page Board() {
        // Cleared first, so a board left from an earlier request cannot pass for the answer to
        // this one. The request also renews screens.signOut.
        screens.boards.clear();
        gs->ShowLeaderboard(kBoard);
        Pump();
        return screens.boards.empty() ? GameServiceStore::Page{} : screens.boards.back().allTime;
    }

    FakeScreens screens;
    std::unique_ptr<GameServiceDesktop> gs;
    std::vector<bool> logins, saveFiles;
    std::filesystem::path dir;
    std::string path;
};

TEST_F(GameServiceDesktopTest, InitClearsTheSavedGameAndIsSignedOut) {
    Start();
    EXPECT_FALSE(gs->IsLogin());
    EXPECT_FALSE(gs->GetSaveDataValid().isValid);
    EXPECT_EQ(saveFiles, std::vector<bool>{false});
}

TEST_F(GameServiceDesktopTest, FirstSignInAsksForANameThenOpensTheSavedGame) {
    Start();
    bool saveFileDone = false;
    // One Pump carries the whole chain, from prompt to profile to opened saved game, because the
    // fake answers the prompt within the call.
    EXPECT_EQ(Login(&saveFileDone), std::optional<bool>(true));
    EXPECT_EQ(screens.prompts, 1);
    EXPECT_TRUE(gs->IsLogin());
    EXPECT_EQ(logins, std::vector<bool>{true});
    ASSERT_TRUE(gs->saveGameData());
    EXPECT_EQ(gs->saveGameData()->name, "saveFile");
    EXPECT_TRUE(gs->GetSaveDataValid().isValid);
    // The false comes from Init, the true from the saved game opened after the sign-in.
    EXPECT_EQ(saveFiles, (std::vector<bool>{false, true}));
    EXPECT_TRUE(saveFileDone) << "the completion runs once the saved game is open";
    EXPECT_EQ(gs->localPlayer()->name, "Ann");
}

// For a cancelled prompt the name plays no part, since the fake then answers with no value at all.
struct RefusalCase {
    const char* label;
    FakeScreens::Answer answer;
    std::string name;
};

class SignInRefused : public GameServiceDesktopTest,
                      public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SignInRefused, AnswersFalseAndStillRunsTheSaveFileCompletion) {
    Start();
    screens.answer = GetParam().answer;
    screens.name = GetParam().name;
    bool saveFileDone = false;
    EXPECT_EQ(Login(&saveFileDone), std::optional<bool>(false));
    EXPECT_FALSE(gs->IsLogin());
    EXPECT_FALSE(gs->IsAuthenticated());
    // The listeners hear of a refused sign-in too, even though the player was signed out before
    // it.
    EXPECT_EQ(logins, std::vector<bool>{false});
    EXPECT_TRUE(saveFileDone);
    EXPECT_FALSE(gs->GetSaveDataValid().isValid);
}

// The text of only_controls is not empty as a string but holds nothing visible, and must be
// refused just as an empty one is. The labels become part of the test names, where gtest accepts
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignInRefused,
    ::testing::Values(RefusalCase{"cancelled", FakeScreens::Answer::Cancel, ""},
                      RefusalCase{"empty", FakeScreens::Answer::Name, ""},
                      RefusalCase{"only_controls", FakeScreens::Answer::Name, "\x01\x02 \t"}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return p.param.label; });

TEST_F(GameServiceDesktopTest, ABrokenDatabaseFailsTheSignInWithoutAPrompt) {
    // SQLite cannot open a folder as a database. It has to be in place before Start, which creates
    // the store.
    std::filesystem::create_directories(path);  // a folder where the file should be
    Start();
    bool saveFileDone = false;
    EXPECT_EQ(Login(&saveFileDone), std::optional<bool>(false));
    EXPECT_EQ(screens.prompts, 0);
    EXPECT_TRUE(saveFileDone);
    // The press that asked for the sign-in is answered: the board, saying it is unavailable.
    ASSERT_EQ(screens.boards.size(), 1u);
    EXPECT_FALSE(screens.boards[0].allTime.ok);
    // Asking again still brings up a board marked as failed, so the player gets an answer to each
    // press.
    gs->ShowLeaderboard(kBoard);
    Pump();
    ASSERT_EQ(screens.boards.size(), 2u);
    EXPECT_FALSE(screens.boards[1].allTime.ok);
}

TEST_F(GameServiceDesktopTest, ADamagedDatabaseIsStartedAfreshAndSaysSoOnce) {
    {
        std::ofstream f(path, std::ios::binary);
        // These bytes lack the header every SQLite file begins with, so the file counts as damaged
        // and is replaced, unlike the folder in the test above.
        f << std::string(2048, '#');
    }
    Start();
    Pump();
    EXPECT_EQ(screens.notices, std::vector<std::string>{GameServiceDesktop::kRenewedNoticeKey});
    screens.name = "Fresh";
    EXPECT_EQ(Login(nullptr), std::optional<bool>(true));
    EXPECT_EQ(screens.prompts, 1);
    Pump();
    EXPECT_EQ(screens.notices.size(), 1u);
}

TEST_F(GameServiceDesktopTest, SilentSignInNeverAsks) {
    Start();
    // Without a result callback the sign-in is silent: with no profile to resume it reports false
    // to the listeners and never reaches ShowSignIn.
    gs->Login(nullptr, nullptr);
    Pump();
    EXPECT_EQ(screens.prompts, 0);
    EXPECT_FALSE(gs->IsLogin());
    EXPECT_EQ(logins, std::vector<bool>{false});
}

TEST_F(GameServiceDesktopTest, TwoSignInsWhileThePromptIsOpenShareOneAnswer) {
    Start();
    screens.answer = FakeScreens::Answer::Hold;
    int answers = 0;
    // Only a true answer adds to the count, so 2 at the end means that the single name given to
    // the prompt served both calls.
    gs->Login([&](bool ok) { answers += ok; }, nullptr);
    gs->Login([&](bool ok) { answers += ok; }, nullptr);
    Pump();
    ASSERT_TRUE(screens.held);
    EXPECT_EQ(screens.prompts, 1);
    screens.held("Zoe");
    Pump();
    EXPECT_EQ(answers, 2);
}

TEST_F(GameServiceDesktopTest, ScoresWhileSignedOutAreDroppedNotQueued) {
    Start();
    gs->ReportLeaderboard(500, kBoard);
    // Together with the empty board after the sign-in below, this shows that 500 was neither
    // queued in the store nor kept by the service.
    EXPECT_EQ(gs->store().pendingJobs(), 0u) << "nothing kept to send later";
    ASSERT_EQ(Login(), std::optional<bool>(true));
    EXPECT_TRUE(Board().top.empty());
    gs->ReportLeaderboard(120, kBoard);
    gs->ReportLeaderboard(80, kBoard);  // lower: reported, the board keeps the best
    auto page = Board();
    ASSERT_EQ(page.top.size(), 1u);
    EXPECT_EQ(page.top[0].score, 120);
    ASSERT_TRUE(page.player);
    EXPECT_EQ(page.player->rank, 1);
}

TEST_F(GameServiceDesktopTest, LogoutKeepsTheProfileSignedInSignOutEndsIt) {
    Start();
    ASSERT_EQ(Login(), std::optional<bool>(true));
    gs->Logout();
    EXPECT_FALSE(gs->IsLogin()) << "the game's own sign-in ended";
    EXPECT_TRUE(gs->IsAuthenticated()) << "the profile's did not";
    EXPECT_FALSE(gs->GetSaveDataValid().isValid);
    EXPECT_EQ(logins, (std::vector<bool>{true, false}));
    // Reports depend on the profile being authenticated, not on the game's own sign-in, so 300
    // still lands after Logout.
    gs->ReportLeaderboard(300, kBoard);
    EXPECT_EQ(Board().top.size(), 1u);

    // The callback was handed over when Board() showed the leaderboard just above; without that
    // call it would be empty.
    screens.signOut();  // the leaderboard screen's button
    EXPECT_FALSE(gs->IsAuthenticated());
    gs->ReportLeaderboard(999, kBoard);
    Pump();
    // The board can still be read when signed out, and 300 at the top shows that 999 was dropped.
    EXPECT_EQ(Board().top[0].score, 300);
}

TEST_F(GameServiceDesktopTest, SigningBackInFindsTheScoresAgainAcrossRestarts) {
    Start();
    ASSERT_EQ(Login(), std::optional<bool>(true));
    gs->ReportLeaderboard(4200, kBoard);
    Pump();

    // Restart: the profile is authenticated again at start, the game's sign-in is not.
    Start();
    EXPECT_TRUE(gs->IsAuthenticated());
    EXPECT_FALSE(gs->IsLogin());
    gs->ReportLeaderboard(4300, kBoard);  // the stored best, reported as the data loads
    ASSERT_EQ(Login(), std::optional<bool>(true));
    // The count spans the restart, so the one prompt is that of the first sign-in.
    EXPECT_EQ(screens.prompts, 1) << "a remembered profile signs in without asking";
    ASSERT_TRUE(Board().player);
    EXPECT_EQ(Board().player->score, 4300);

    screens.signOut();
    Start();
    EXPECT_FALSE(gs->IsAuthenticated());
    ASSERT_EQ(Login(), std::optional<bool>(true));
    EXPECT_EQ(screens.prompts, 2);
    EXPECT_EQ(screens.suggested, "Ann") << "the prompt offers the last name again";
    auto page = Board();
    // The same name leads back to the same profile, and so to its 4300; a new profile would have
    // no entry here.
    ASSERT_TRUE(page.player);
    EXPECT_EQ(page.player->score, 4300);
}

TEST_F(GameServiceDesktopTest, SavedGameWritesAndReadsThroughTheOpenHandle) {
    Start();
    std::optional<bool> saved;
    gs->SaveData({1, 2, 3}, [&](bool ok) { saved = ok; });
    // Checked without a Pump: with no saved game open, the refusal comes within the call itself.
    EXPECT_EQ(saved, std::optional<bool>(false)) << "no saved game open before sign-in";

    ASSERT_EQ(Login(), std::optional<bool>(true));
    gs->SaveData({1, 2, 3}, [&](bool ok) { saved = ok; });
    Pump();
    EXPECT_EQ(saved, std::optional<bool>(true));
    std::optional<std::vector<uint8_t>> read;
    bool readOk = false;
    gs->LoadData([&](bool ok, std::optional<std::vector<uint8_t>> d) {
        readOk = ok;
        read = std::move(d);
    });
    Pump();
    EXPECT_TRUE(readOk);
    EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3}));

    gs->SignOut();
    // read still holds the three bytes from before, so finding it empty afterwards proves that
    // this callback ran and delivered nothing.
    gs->LoadData([&](bool ok, std::optional<std::vector<uint8_t>> d) {
        readOk = ok;
        read = std::move(d);
    });
    Pump();
    EXPECT_FALSE(readOk);
    EXPECT_FALSE(read);
}

TEST_F(GameServiceDesktopTest, AchievementsAreHeldPerPlayer) {
    Start();
    ASSERT_EQ(Login(), std::optional<bool>(true));
    gs->ReportAchievemnet("a.one");
    gs->ReportAchievemnet("a.two", 3);
    std::optional<std::vector<GameServiceStore::Achievement>> got;
    // Queued behind the two reports, so the list already includes them. The loop below looks
    // entries up by id because their order is not part of the test.
    gs->store().Achievements(gs->localPlayer()->id, [&](auto list) { got = std::move(list); });
    Pump();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 2u);
    for (const auto& a : *got) {
        if (a.id == "a.one") {
            EXPECT_TRUE(a.unlocked);
        }
        if (a.id == "a.two") {
            EXPECT_EQ(a.steps, 3);
        }
    }
}

TEST_F(GameServiceDesktopTest, TheAchievementTableIsShownWithWhatThePlayerUnlocked) {
    // The table is shared by the whole process, so it is emptied before the rows go in and again
    // at the end.
    DataManager::ResetForTests();
    auto& rows = DataManager::table().achieveScoreTables;
    rows.push_back(std::make_shared<const AchieveScoreTable>(
        AchieveScoreTable{1, 3000, "achievement_score_3000"}));
    rows.push_back(std::make_shared<const AchieveScoreTable>(
        AchieveScoreTable{2, 4500, "achievement_score_4500"}));
    Start();
    gs->ShowAchievement();
    Pump();
    // The rows are listed for a signed-out player as well, only without a signed-in mark.
    ASSERT_EQ(screens.achievements.size(), 1u);
    EXPECT_FALSE(screens.achievements[0].signedIn);
    ASSERT_EQ(screens.achievements[0].rows.size(), 2u);

    ASSERT_EQ(Login(), std::optional<bool>(true));
    gs->ReportAchievemnet(GPGSIds::achievement_score_3000);
    gs->ShowAchievement();
    Pump();
    // This reference points into the vector and would dangle if another ShowAchievements call made
    // it grow, so nothing is shown after this.
    const auto& shown = screens.achievements.back();
    ASSERT_TRUE(shown.ok);
    ASSERT_EQ(shown.rows.size(), 2u);
    // The table names the achievement as text, while the row shown must carry the same GPGSIds
    // constant that was reported, or the unlock could not be matched to it.
    EXPECT_EQ(shown.rows[0].id, GPGSIds::achievement_score_3000);
    EXPECT_EQ(shown.rows[0].score, 3000);
    EXPECT_TRUE(shown.rows[0].unlocked);
    EXPECT_FALSE(shown.rows[1].unlocked);
    DataManager::ResetForTests();
}

TEST_F(GameServiceDesktopTest, CallbacksAfterTheServiceIsGoneDoNothing) {
    Start();
    screens.answer = FakeScreens::Answer::Hold;
    gs->Login([](bool) { ADD_FAILURE() << "answered after the service went"; }, nullptr);
    Pump();
    ASSERT_TRUE(screens.held);
    // The prompt still owns a callback made by the service. Answering it now must neither touch
    // the destroyed object nor reach the caller's lambda, which would fail the test.
    gs.reset();
    screens.held("late");
}

}  // namespace
