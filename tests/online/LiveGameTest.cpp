// A game played through the game's own flow, with the online service installed as the game
// service: its scores reach a real server, which replays the record and ranks it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "platform/desktop/DesktopNative.h"
#include "platform/desktop/GameServiceOnline.h"
#include "platform/desktop/HttpTransport.h"
#include "server/ServerFixtures.h"
#include "services/GameServiceManager.h"
#include "services/IGameServiceScreens.h"
#include "services/NativeManager.h"
#include "tests/core/GameFixture.h"

using namespace server_test;
using nlohmann::json;

namespace {

// Runs the game's online service against a server process started afresh for each test. The
// fixture starts the server on an SQLite file in its own directory, then installs the screens, the
// device bridge and a service factory, and initialises the game service last. Network answers are
// taken in by pumping the service, so the tests wait with PumpUntil. One test drops blocks until
// the game ends and asks the server for the rank; the other chooses which record goes with a
// report and compares the achievements screens that follow.
struct NamePrompt : IGameServiceScreens {
    void ShowSignIn(std::string, std::function<void(std::optional<std::string>)> done) override {
        // Answers inside the call, so sign-in needs no user; the rest of the login still takes
        // time and is awaited with PumpUntil.
        done(std::string("Live"));
    }
    void ShowLeaderboard(LeaderboardScreenData, std::function<void()>) override {}
    void ShowAchievements(AchievementScreenData data) override {
        // Kept in order of arrival: a test tells a new screen from an earlier one by the list
        // growing.
        achievements.push_back(std::move(data));
    }
    std::vector<AchievementScreenData> achievements;
};

class LiveGameTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        dir = TempDir("live");
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--db", "sqlite:" + dir + "/server.sqlite3"},
            dir + "/server.log");
        // A fatal failure here skips the test body, which would otherwise use a null svc; TearDown
        // still runs.
        ASSERT_GT(server->port(), 0);
        GameServiceManager::SetScreens(&prompt);
        const std::string url = "http://127.0.0.1:" + std::to_string(server->port());
        // The desktop's own bridge: connected once started, which wakes the outbox.
        NativeManager::SetNative(std::make_unique<DesktopNative>());
        NativeManager::Init();
        // The factory has to be in place before Init, which makes the service. It holds copies of
        // the address and directory, because it outlives the locals of SetUp.
        GameServiceManager::SetServiceFactory([url, d = dir] {
            return std::make_unique<GameServiceOnline>(std::make_unique<HttpTransport>(url), d);
        });
        GameServiceManager::Instance().Init();
        // The unchecked cast holds because the factory above makes nothing but GameServiceOnline.
        // The pointer does not own the service, so it is good until ResetForTests.
        svc = static_cast<GameServiceOnline*>(GameServiceManager::Instance().gameService.get());
    }
    void TearDown() override {
        // The service goes first, as it uses the server and keeps its token file in dir; the
        // server goes next, as its database and log lie there too. Only then is the directory
        // removed.
        GameServiceManager::ResetForTests();
        GameServiceManager::SetScreens(nullptr);
        NativeManager::ResetForTests();
        server.reset();
        std::filesystem::remove_all(dir);
        GameFixture::TearDown();
    }
    template <typename F>
    bool PumpUntil(F done, int seconds = 20) {
        // Pumps before it asks, so an answer that has just arrived counts at once. When the time
        // runs out it returns false and leaves the failure to the caller's assertion.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            svc->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    NamePrompt prompt;
    std::string dir;
    std::unique_ptr<ServerProcess> server;
    GameServiceOnline* svc = nullptr;
};

TEST_F(LiveGameTest, AGamesScoreIsVerifiedAndRankedOnTheServer) {
    bool signedIn = false;
    GameServiceManager::Instance().Login([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(PumpUntil([&] { return signedIn && svc->hasAccount(); }));

    bool ended = false;
    game->SetGameEndAction([&](const ReplayData&) { ended = true; });
    StartNewGame();
    BlockGameManager& rules = *game->blockGameManager();
    // The frame limit makes a game that does not end fail at the assertion below instead of
    // hanging.
    for (int frame = 0; frame < 100000 && !ended; ++frame) {
        bool playing = G().state == GAME_STATE::PLAY_FIRST || G().state == GAME_STATE::PLAY_SECOND;
        if (playing && !G().isPause && !game->IsBusy() && popups->IsIdle()) {
            // Takes the first usable slot that fits anywhere, at its first place: if slot 0 fits
            // nowhere and slot 1 does, slot 1 is dropped. The loop then breaks, because a drop
            // changes the board and the places found before it no longer hold. When nothing fits,
            // frames simply go on until the game ends itself.
            for (int32_t i = 0; i < ConstData::blockCount; ++i) {
                if (G().slotData[i]->state != SlotData::SLOT_STATE::PUT_ENABLE) continue;
                auto fits = rules.GetAllPutBlockData(*G().slotData[i]);
                if (fits.empty()) continue;
                Drop(i, fits[0].x, fits[0].y);
                break;
            }
        }
        Frames();
        svc->Pump();
    }
    ASSERT_TRUE(ended);
    const int64_t final = G().replay.score;
    ASSERT_GT(final, 0);
    ASSERT_TRUE(PumpUntil([&] { return svc->pending() == 0; }));

    httplib::Client c("127.0.0.1", server->port());
    // The token comes from the file the service wrote, so "me" is the account that played. It is
    // ranked first because this database is new and has no other player.
    auto r =
        c.Get("/v1/leaderboards/best?span=all&around=me",
              {{"Authorization", "Bearer " + ReadFile(dir + "/" + GameServiceOnline::kTokenFile)}});
    ASSERT_TRUE(r);
    auto me = json::parse(r->body)["me"];
    ASSERT_TRUE(me.is_object()) << r->body;
    EXPECT_EQ(me["score"], final);
    EXPECT_EQ(me["rank"], 1);
    auto m = c.Get("/v1/metrics");
    ASSERT_TRUE(m);
    EXPECT_NE(m->body.find("orrivale_scores_refused_total 0"), std::string::npos) << m->body;
}

// Achievements are the server's to grant, from verified games only: this machine's claim and a
// forged game grant nothing; a verified game's are on the screen, and stay there offline.
TEST_F(LiveGameTest, TheAchievementsScreenShowsWhatTheServerGranted) {
    auto games = RecordedGames(dir, 1, 11);
    ASSERT_EQ(games.size(), 1u);
    const int64_t score = json::parse(games[0])["score"];
    ASSERT_GE(score, 3000);  // unlocks the first one at least
    // Only the claimed score changes: a record of 3500 would claim 23500 while the rest of it
    // stays the same.
    json forged = json::parse(games[0]);
    forged["score"] = score + 20000;
    std::optional<GameServiceOnline::Replay> replay;
    // The source reads replay at the time it is called, so assigning replay before a report
    // chooses the record that goes with it.
    GameServiceOnline::SetReplaySource([&] { return replay; });
    bool signedIn = false;
    GameServiceManager::Instance().Login([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(PumpUntil([&] { return signedIn && svc->hasAccount(); }));
    const std::string token = ReadFile(dir + "/" + GameServiceOnline::kTokenFile);
    httplib::Client c("127.0.0.1", server->port());
    const std::string first = "orrivale.achievement_score_3000";
    for (const char* method : {"POST", "PUT"}) {
        const std::string body = json{{"id", first}, {"unlocked", true}}.dump();
        // The token is a good one, so a refusal here concerns the operation and not the sign-in.
        httplib::Headers h = {{"Authorization", "Bearer " + token}};
        auto r = std::string(method) == "POST"
                     ? c.Post("/v1/achievements", h, body, "application/json")
                     : c.Put("/v1/achievements", h, body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_GE(r->status, 400) << method;
    }
    auto screen = [&](const char* when) {
        const size_t before = prompt.achievements.size();
        svc->ShowAchievement();
        // These are EXPECTs because an ASSERT cannot return from a lambda that has a result. On a
        // timeout got stays empty, and the check below keeps back() off an empty list.
        EXPECT_TRUE(PumpUntil([&] { return prompt.achievements.size() > before; })) << when;
        AchievementScreenData got;
        if (prompt.achievements.size() > before) got = prompt.achievements.back();
        EXPECT_TRUE(got.ok) << when;
        EXPECT_FALSE(got.rows.empty()) << when;
        return got;
    };
    auto unlocked = [](const AchievementScreenData& d) {
        std::vector<std::string> ids;
        for (const auto& r : d.rows)
            if (r.unlocked) ids.push_back(r.id);
        return ids;
    };

    // This machine's claim of one the game below does not reach.
    GameServiceManager::Instance().ReportAchievemnet("orrivale.achievement_score_400000");
    replay = GameServiceOnline::Replay{"forged", forged.dump()};
    // The reported score equals the forged claim, so the two agree with each other and only the
    // rest of the record can give them away.
    svc->ReportLeaderboard(score + 20000, "board");
    EXPECT_TRUE(unlocked(screen("claimed and forged")).empty());

    replay = GameServiceOnline::Replay{"played", games[0]};
    svc->ReportLeaderboard(score, "board");
    AchievementScreenData online = screen("verified");
    // Checks both directions: with a score of 3500, a row asking 3000 must be unlocked and one
    // asking 4000 must be locked.
    for (const auto& r : online.rows) EXPECT_EQ(r.unlocked, score >= r.score) << r.id;
    EXPECT_FALSE(unlocked(online).empty());

    // With the server gone the screen is this machine's, which learnt the same ones.
    server->Signal(SIGTERM);
    // Waits for the process to exit, so the next screen cannot still be answered by the server.
    ASSERT_EQ(server->Wait(), 0);
    EXPECT_EQ(unlocked(screen("offline")), unlocked(online));
    GameServiceOnline::SetReplaySource({});
}

}  // namespace
