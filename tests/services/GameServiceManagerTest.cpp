// The access point: forwarding, start-up sign-in by the stored flag, and the score hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "services/GPGSIds.h"
#include "services/GameServiceManager.h"
#include "services/ServicesStartup.h"

namespace {

// Records every call; the platform's sign-in answers as told.
class RecordingService : public IGameService {
  public:
    // Both lists belong to the fixture, so what was recorded stays readable whatever becomes of
    // the service object, which is handed over in a unique_ptr.
    std::vector<std::string>* calls;
    std::vector<int64_t>* reports;
    bool loginAnswer = true;
    // Kept apart from isLogin because Logout() clears only isLogin: after a sign-in and a sign-out
    // IsLogin() is false, while ReportLeaderboard() still records.
    bool authenticated = false;
    bool isLogin = false;
    explicit RecordingService(std::vector<std::string>* c, std::vector<int64_t>* r)
        : calls(c), reports(r) {}

    SaveDataValid GetSaveDataValid() const override { return {}; }
    void Init() override { calls->push_back("Init"); }
    Token AddEventChangeLogin(LoginSubscriber) override { return 1; }
    void RemoveEventChangeLogin(Token) override {}
    Token AddEventChangeSaveFile(SaveFileSubscriber) override { return 1; }
    void RemoveEventChangeSaveFile(Token) override {}
    bool IsLogin() const override { return authenticated && isLogin; }
    void Login(std::function<void(bool)> result, std::function<void()> saveFile) override {
        // The entry shows whether either callback was given, so a silent sign-in ("Login()") can
        // be told from one that expects an answer.
        calls->push_back(result || saveFile ? "Login(callbacks)" : "Login()");
        // Both flags are set before the callbacks run, so a callback that asks IsLogin() sees the
        // new state. saveFile runs even when the answer is false.
        authenticated = isLogin = loginAnswer;
        if (result) result(loginAnswer);
        if (saveFile) saveFile();
    }
    void Logout() override { isLogin = false; }
    void ReportAchievemnet(const std::string&) override {}
    void ReportAchievemnet(const std::string&, int32_t) override {}
    void ShowAchievement() override {}
    void ReportLeaderboard(int64_t score, const std::string& id) override {
        // Returning before either list is touched is what lets a test prove that a signed-out
        // score was dropped.
        if (!authenticated) return;
        calls->push_back("Report " + id);
        reports->push_back(score);
    }
    void ShowLeaderboard() override { calls->push_back("Show"); }
    void ShowLeaderboard(const std::string& id) override { calls->push_back("Show " + id); }
    // Saving fails at once, inside the call. The callback is not checked first, so an empty one
    // would throw std::bad_function_call.
    void SaveData(std::vector<uint8_t>, std::function<void(bool)> cb) override { cb(false); }
    void LoadData(std::function<void(bool, std::optional<std::vector<uint8_t>>)> cb) override {
        cb(false, std::nullopt);
    }
};

class GameServiceManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        // In-memory preferences keep the sign-in flag that a test sets from reaching stored
        // settings.
        PlayerPrefs::OpenInMemory();
        DataManager::ResetForTests();
        GameServiceManager::ResetForTests();
        // The factory captures the fixture and fills its lists, so it must not be run once the
        // fixture is gone.
        GameServiceManager::SetServiceFactory([this] {
            auto s = std::make_unique<RecordingService>(&calls, &reports);
            // The raw pointer is taken before the return moves ownership out; it owns nothing and
            // is valid only while the service lives.
            service = s.get();
            return s;
        });
    }
    void TearDown() override {
        // The hooks go first because they call GameServiceManager::Instance(); left in place, a
        // score in a later test would still reach the manager.
        IngameData::SetScoreReport(nullptr);
        Data::SetLeaderboardReport(nullptr);
        GameServiceManager::ResetForTests();
        DataManager::ResetForTests();
        PlayerPrefs::Close();
        Debug::SetQuiet(false);
    }
    // Gives the same report function to both the running score and the best score, so one
    // AddScore() can report twice. The lambda captures nothing, so it may outlive this call.
    void HookScores() {
        auto report = [](int64_t s) {
            GameServiceManager::Instance().ReportLeaderboard(s, GPGSIds::leaderboard_rank);
        };
        IngameData::SetScoreReport(report);
        Data::SetLeaderboardReport(report);
    }

    std::vector<std::string> calls;
    std::vector<int64_t> reports;
    RecordingService* service = nullptr;
};

TEST_F(GameServiceManagerTest, BeforeInitEveryOperationIsHarmless) {
    GameServiceManager& gs = GameServiceManager::Instance();
    // An optional tells "answered false" from "never answered": it stays empty if the callback is
    // not run, and the comparison with false then fails.
    std::optional<bool> login, save;
    gs.Login([&](bool ok) { login = ok; });
    gs.SaveData({1}, [&](bool ok) { save = ok; });
    gs.ReportLeaderboard(10, "x");
    gs.ShowLeaderboard();
    EXPECT_EQ(login, std::optional<bool>(false));
    EXPECT_EQ(save, std::optional<bool>(false));
    EXPECT_FALSE(gs.IsLogin());
    EXPECT_TRUE(calls.empty());
}

TEST_F(GameServiceManagerTest, StartUpSignsInSilentlyOnlyWhenTheStoredFlagIsSet) {
    ServicesStartup::InitGameService();
    EXPECT_EQ(calls, std::vector<std::string>{"Init"});

    PlayerPrefs::SetInt("ORRIVALE_IS_LOGIN", 1);
    // Clears the first start-up's "Init", so the next check sees the second start-up alone.
    calls.clear();
    ServicesStartup::InitGameService();
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "Login()"}));
    EXPECT_EQ(PlayerPrefs::GetInt("ORRIVALE_IS_LOGIN"), 1) << "nothing writes the flag";
}

TEST_F(GameServiceManagerTest, ANewBestInOnePlacementReportsRunningScoreThenBest) {
    HookScores();
    GameServiceManager::Instance().Init();
    GameServiceManager::Instance().Login();
    // On fresh data the running score and the new best are both 150, hence two equal reports.
    // Adding 0 then reports the running 150 again but beats no best, which makes three.
    DataManager::ingame().AddScore(150);
    EXPECT_EQ(reports, (std::vector<int64_t>{150, 150}));
    DataManager::ingame().AddScore(0);
    EXPECT_EQ(reports, (std::vector<int64_t>{150, 150, 150})) << "no new best: one report";
    EXPECT_EQ(calls.back(), "Report " + GPGSIds::leaderboard_rank);
}

TEST_F(GameServiceManagerTest, ScoresWhileSignedOutAreNotReportedLater) {
    HookScores();
    GameServiceManager::Instance().Init();
    // Init() has run but Login() has not, so the recorder's authenticated flag is still false and
    // the 40 is dropped, not queued.
    DataManager::ingame().AddScore(40);
    EXPECT_TRUE(reports.empty());
    GameServiceManager::Instance().Login();
    EXPECT_TRUE(reports.empty()) << "a sign-in sends nothing that was dropped";
}

TEST(GPGSIdsTest, LeaderboardIdComesFromTheSettingsFile) {
    ASSERT_TRUE(GPGSIds::Load());
    EXPECT_FALSE(GPGSIds::leaderboard_rank.empty());
    auto ids = GPGSIds::Achievements();
    EXPECT_EQ(ids.size(), 30u);
    // Checking one key at a fixed index pins the order of the list as well as its length.
    EXPECT_EQ(ids[25].first, "achievement_score100000000");
    for (auto& [key, id] : ids) EXPECT_FALSE(id->empty()) << key;
}

}  // namespace
