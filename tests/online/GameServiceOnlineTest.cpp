// The desktop's online game service against a real orrivale-server on loopback, stopped and
// started again under it: what it owes the server waits in its outbox and lands once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "platform/desktop/GameServiceOnline.h"
#include "platform/desktop/HttpTransport.h"
#include "server/ServerFixtures.h"
#include "services/GameServiceManager.h"
#include "services/IGameServiceScreens.h"
#include "util/Serialization.h"

using namespace server_test;
using nlohmann::json;

namespace {

struct NameScreens : IGameServiceScreens {
    void ShowSignIn(std::string, std::function<void(std::optional<std::string>)> done) override {
        done(std::string("Ann"));
    }
    void ShowLeaderboard(LeaderboardScreenData data, std::function<void()>) override {
        boards.push_back(std::move(data));
    }
    void ShowAchievements(AchievementScreenData) override {}
    std::vector<LeaderboardScreenData> boards;
};

// The real transport, except that the answer to the first account creation is lost on its way
// back (the server did make the account).
struct LosingTransport : IOnlineTransport {
    explicit LosingTransport(const std::string& url) : inner(url) {}
    void Send(OnlineRequest request, Done done) override {
        if (request.path != "/v1/players" || lost) return inner.Send(std::move(request), done);
        lost = true;
        inner.Send(std::move(request), [this, done](OnlineAnswer a) {
            auto j = json::parse(a.body, nullptr, false);
            if (j.is_object() && j["token"].is_string()) lostToken = j["token"];
            done(OnlineAnswer{});
        });
    }
    void Pump() override { inner.Pump(); }
    HttpTransport inner;
    bool lost = false;
    std::string lostToken;
};

struct OnlineTest : ::testing::Test {
    void SetUp() override {
        dir = TempDir("online");
        db = "sqlite:" + dir + "/server.sqlite3";
        GameServiceManager::SetScreens(&screens);
        // A first start finds a free port; every later start takes the same one.
        ServerProcess probe({"--db", db});
        ASSERT_GT(probe.port(), 0);
        port = probe.port();
    }
    void TearDown() override {
        GameServiceManager::SetScreens(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<ServerProcess> StartServer() {
        auto s = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--db", db, "--listen", "127.0.0.1:" + std::to_string(port)},
            dir + "/server.log");
        EXPECT_EQ(s->port(), port) << s->log();
        return s;
    }
    template <typename F>
    bool PumpUntil(GameServiceOnline& svc, F done, int seconds = 20) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            svc.Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    json Get(const std::string& path, const std::string& token) {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get(path.c_str(), {{"Authorization", "Bearer " + token}});
        return r ? json::parse(r->body, nullptr, false) : json();
    }
    std::string Token() { return ReadFile(dir + "/" + GameServiceOnline::kTokenFile); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // A service on a connected device (tests have no device bridge: they report for it).
    std::unique_ptr<GameServiceOnline> Connected() {
        auto svc = std::make_unique<GameServiceOnline>(std::make_unique<HttpTransport>(Url()), dir);
        svc->Init();
        svc->network().CallbackNetworkState("true");
        return svc;
    }

    NameScreens screens;
    std::string dir, db;
    int port = 0;
};

TEST_F(OnlineTest, TheQueueDrainsOnceAcrossAServerStopAndStart) {
    auto server = StartServer();
    auto online = Connected();
    GameServiceOnline& svc = *online;
    bool signedIn = false;
    svc.Login([&](bool ok) { signedIn = ok; }, {});
    ASSERT_TRUE(PumpUntil(svc, [&] { return signedIn && svc.hasAccount(); }));
    struct stat st {};
    ASSERT_EQ(stat((dir + "/" + GameServiceOnline::kTokenFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the owner's only

    server->Signal(SIGTERM);
    ASSERT_EQ(server->Wait(), 0);
    // With the server down the game saves on: the local copy lands, the online one waits.
    const std::vector<uint8_t> first = {1, 2, 3}, second = {4, 5, 6, 7};
    int saved = 0;
    svc.SaveData(first, [&](bool ok) { saved += ok; });
    svc.SaveData(second, [&](bool ok) { saved += ok; });
    ASSERT_TRUE(PumpUntil(svc, [&] { return saved == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    svc.Pump();
    EXPECT_EQ(svc.pending(), 1);  // only the newest saved game is worth sending
    svc.ShowLeaderboard();
    ASSERT_TRUE(PumpUntil(svc, [&] { return screens.boards.size() == 1; }));
    EXPECT_TRUE(screens.boards[0].offline);
    EXPECT_FALSE(svc.online());

    server = StartServer();
    svc.Retry();
    ASSERT_TRUE(PumpUntil(svc, [&] { return svc.pending() == 0; }));
    json save = Get("/v1/savegame", Token());
    EXPECT_EQ(save["version"], 1);  // sent once
    EXPECT_EQ(save["data"], Util::Serialization::ToBase64(second));
    svc.ShowLeaderboard();
    ASSERT_TRUE(PumpUntil(svc, [&] { return screens.boards.size() == 2; }));
    EXPECT_FALSE(screens.boards[1].offline);
    EXPECT_TRUE(screens.boards[1].allTime.ok);
    EXPECT_TRUE(svc.online());

    // Loading prefers the server's copy.
    std::optional<std::vector<uint8_t>> loaded;
    svc.LoadData([&](bool ok, std::optional<std::vector<uint8_t>> bytes) {
        if (ok) loaded = bytes;
    });
    ASSERT_TRUE(PumpUntil(svc, [&] { return loaded.has_value(); }));
    EXPECT_EQ(*loaded, second);
}

TEST_F(OnlineTest, TheOutboxOutlivesTheProgram) {
    {
        // Signed in and saving while the server is down, then the program ends.
        auto online = Connected();
        GameServiceOnline& svc = *online;
        bool signedIn = false;
        svc.Login([&](bool ok) { signedIn = ok; }, {});
        ASSERT_TRUE(PumpUntil(svc, [&] { return signedIn && svc.GetSaveDataValid().isValid; }));
        int saved = 0;
        svc.SaveData({9, 9}, [&](bool ok) { saved += ok; });
        ASSERT_TRUE(PumpUntil(svc, [&] { return saved == 1; }));
        svc.local().store().Flush();
        EXPECT_EQ(svc.pending(), 2);  // the account, then the saved game
        EXPECT_FALSE(svc.hasAccount());
    }
    auto server = StartServer();
    auto online = Connected();
    GameServiceOnline& svc = *online;
    ASSERT_TRUE(PumpUntil(svc, [&] { return svc.pending() == 0; }));
    ASSERT_TRUE(svc.hasAccount());
    EXPECT_EQ(Get("/v1/savegame", Token())["data"],
              Util::Serialization::ToBase64(std::vector<uint8_t>{9, 9}));
}

TEST_F(OnlineTest, TheOutboxSendsOnlyWhileConnectedAndAtOnceOnAConnectReport) {
    auto server = StartServer();
    GameServiceOnline svc(std::make_unique<HttpTransport>(Url()), dir);
    svc.Init();
    bool signedIn = false;
    svc.Login([&](bool ok) { signedIn = ok; }, {});
    auto pumpFor = [&](int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            svc.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // No report yet: the device does not count as connected, and nothing is tried.
    ASSERT_TRUE(PumpUntil(svc, [&] { return signedIn; }));
    pumpFor(500);
    EXPECT_EQ(svc.attempts(), 0);
    EXPECT_EQ(svc.pending(), 1);
    EXPECT_FALSE(svc.hasAccount());

    // The connect report sends at once, without waiting for a frame.
    svc.network().CallbackNetworkState("true");
    EXPECT_EQ(svc.attempts(), 1);
    ASSERT_TRUE(PumpUntil(svc, [&] { return svc.pending() == 0 && svc.hasAccount(); }));

    // Disconnected: a save waits and no request goes out, however many frames pass.
    svc.network().CallbackNetworkState("false");
    int saved = 0;
    svc.SaveData({1, 2}, [&](bool ok) { saved += ok; });
    ASSERT_TRUE(PumpUntil(svc, [&] { return saved == 1; }));
    pumpFor(500);
    EXPECT_EQ(svc.attempts(), 1);
    EXPECT_EQ(svc.pending(), 1);

    // Connected with the server down: tried, then waited on, not tried every frame.
    server->Signal(SIGTERM);
    ASSERT_EQ(server->Wait(), 0);
    svc.network().CallbackNetworkState("true");
    pumpFor(3000);
    const int64_t tried = svc.attempts() - 1;
    EXPECT_GE(tried, 1);
    EXPECT_LE(tried, 3);
    EXPECT_EQ(svc.pending(), 1);

    // Back: a connect report (after a drop) does not wait out the back-off.
    server = StartServer();
    svc.network().CallbackNetworkState("false");
    const int64_t before = svc.attempts();
    svc.network().CallbackNetworkState("true");
    EXPECT_EQ(svc.attempts(), before + 1);
    ASSERT_TRUE(PumpUntil(svc, [&] { return svc.pending() == 0; }));
    EXPECT_EQ(Get("/v1/savegame", Token())["version"], 1);
}

// The account's answer is lost and the program ends before its retry: started again, the
// retry makes no second account; the player's token is the fresh one, the lost one is dead.
TEST_F(OnlineTest, AnAccountWhoseAnswerWasLostIsMadeOnce) {
    auto server = StartServer();
    std::string lostToken;
    {
        auto transport = std::make_unique<LosingTransport>(Url());
        LosingTransport& losing = *transport;
        GameServiceOnline svc(std::move(transport), dir);
        svc.Init();
        svc.network().CallbackNetworkState("true");
        bool signedIn = false;
        svc.Login([&](bool ok) { signedIn = ok; }, {});
        ASSERT_TRUE(PumpUntil(svc, [&] { return signedIn && !losing.lostToken.empty(); }));
        lostToken = losing.lostToken;
        EXPECT_FALSE(svc.hasAccount());
        EXPECT_EQ(svc.pending(), 1);
        svc.local().store().Flush();
    }
    auto online = Connected();
    ASSERT_TRUE(PumpUntil(*online, [&] { return online->pending() == 0 && online->hasAccount(); }));
    EXPECT_NE(Token(), lostToken);
    EXPECT_EQ(Get("/v1/savegame", Token())["error"], "no saved game");  // signed in
    EXPECT_EQ(Get("/v1/savegame", lostToken)["error"], "invalid token");
    server->Signal(SIGTERM);
    ASSERT_EQ(server->Wait(), 0);
    sqlite3* players = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((dir + "/server.sqlite3").c_str(), &players, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(players, "SELECT COUNT(*) FROM players", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(players);
}

// The result popup's button reports the best score and opens the board at once: the board
// shows that score ranked, not the board from before it was sent.
TEST_F(OnlineTest, TheBoardOpenedRightAfterAReportShowsThatScore) {
    auto games = RecordedGames(dir, 1, 5);
    ASSERT_EQ(games.size(), 1u);
    GameServiceOnline::SetReplaySource([&]() -> std::optional<GameServiceOnline::Replay> {
        return GameServiceOnline::Replay{"g", games[0]};
    });
    auto server = StartServer();
    auto online = Connected();
    GameServiceOnline& svc = *online;
    bool signedIn = false;
    svc.Login([&](bool ok) { signedIn = ok; }, {});
    ASSERT_TRUE(PumpUntil(svc, [&] { return signedIn; }));
    const int64_t score = json::parse(games[0])["score"];
    svc.ReportLeaderboard(score, "board");
    svc.ShowLeaderboard();
    ASSERT_TRUE(PumpUntil(svc, [&] { return screens.boards.size() == 1; }));
    GameServiceOnline::SetReplaySource({});
    const auto& board = screens.boards[0];
    EXPECT_FALSE(board.offline);
    ASSERT_EQ(board.allTime.top.size(), 1u);
    EXPECT_EQ(board.allTime.top[0].score, score);
    ASSERT_TRUE(board.allTime.player.has_value());
    EXPECT_EQ(board.allTime.player->rank, 1);
}

TEST_F(OnlineTest, GamesPlayedWithTheServerDownReachTheBoardOnce) {
    auto games = RecordedGames(dir, 3, 11);
    ASSERT_EQ(games.size(), 3u);
    size_t current = 0;
    GameServiceOnline::SetReplaySource([&]() -> std::optional<GameServiceOnline::Replay> {
        return GameServiceOnline::Replay{"g" + std::to_string(current), games[current]};
    });
    auto server = StartServer();
    auto online = Connected();
    GameServiceOnline& svc = *online;
    bool signedIn = false;
    svc.Login([&](bool ok) { signedIn = ok; }, {});
    ASSERT_TRUE(PumpUntil(svc, [&] { return signedIn && svc.hasAccount(); }));
    server->Signal(SIGTERM);
    ASSERT_EQ(server->Wait(), 0);
    std::vector<int64_t> scores;
    for (current = 0; current < games.size(); ++current) {
        scores.push_back(json::parse(games[current])["score"]);
        svc.ReportLeaderboard(scores.back(), "board");
        svc.ReportLeaderboard(scores.back(), "board");  // the best reported too: one row
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(svc.pending(), 3);
    server = StartServer();
    svc.Retry();
    ASSERT_TRUE(PumpUntil(svc, [&] { return svc.pending() == 0; }));
    httplib::Client c("127.0.0.1", port);
    auto m = c.Get("/v1/metrics");
    ASSERT_TRUE(m);
    EXPECT_NE(m->body.find("orrivale_scores_accepted_total 3"), std::string::npos);
    EXPECT_NE(m->body.find("orrivale_scores_retried_total 0"), std::string::npos);
    json mine = Get("/v1/leaderboards/best?span=all&around=me", Token());
    EXPECT_EQ(mine["me"]["score"], *std::max_element(scores.begin(), scores.end()));
    GameServiceOnline::SetReplaySource({});
}

}  // namespace
