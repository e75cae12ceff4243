// Servers killed with SIGKILL in the middle of a stream of submissions: every score a client
// was told about is on the board afterwards, and retries against the surviving processes
// count once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/ServerFixtures.h"

using namespace server_test;
using nlohmann::json;

namespace {

// Together these make 48 games. Player p owns the slice starting at p * 8, so player 2 sends games
// 16 to 23 and no two players share an index.
constexpr int kPlayers = 6;
constexpr int kGamesEach = 8;

struct Player {
    std::string token;
    // Written only by the player's own thread and read after the join, so it needs no lock.
    std::vector<int64_t> acked;  // scores the server answered 201 for
    // With nothing acknowledged this is -1, the same value BestOnBoard gives for a player without
    // a row.
    int64_t best() const {
        return acked.empty() ? -1 : *std::max_element(acked.begin(), acked.end());
    }
};

// An empty string stands for both no answer and a status other than 201.
std::string NewPlayer(int port, const std::string& name) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    return r && r->status == 201 ? json::parse(r->body)["token"].get<std::string>() : "";
}

// A failed request gives -2 and a missing row -1, so a server that does not answer is not mistaken
// for an empty board.
int64_t BestOnBoard(int port, const std::string& token) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Get("/v1/leaderboards/best?span=all&around=me&limit=2",
                   {{"Authorization", "Bearer " + token}});
    if (!r || r->status != 200) return -2;
    auto me = json::parse(r->body)["me"];
    return me.is_object() ? me["score"].get<int64_t>() : -1;
}

TEST(ServerKillTest, SqliteLosesNoAcknowledgedScoreToSigkill) {
    std::string dir = TempDir("kill");
    auto games = RecordedGames(dir, kPlayers * kGamesEach, 21);
    ASSERT_EQ(games.size(), (size_t)kPlayers * kGamesEach);
    // Both servers open this one file; the second must find in it what the first had acknowledged.
    const std::string db = "sqlite:" + dir + "/server.sqlite3";
    auto server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--db", db, "--rate-token", "1000:1000"}, dir + "/a.log");
    ASSERT_GT(server->port(), 0);
    const int port = server->port();
    std::vector<Player> players(kPlayers);
    for (int p = 0; p < kPlayers; ++p) players[p].token = NewPlayer(port, "p" + std::to_string(p));

    std::atomic<int> acks{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p)
        threads.emplace_back([&, p] {
            httplib::Client c("127.0.0.1", port);
            for (int g = 0; g < kGamesEach; ++g) {
                const std::string& body = games[(size_t)(p * kGamesEach + g)];
                auto r = c.Post("/v1/scores", {{"Authorization", "Bearer " + players[p].token}},
                                body, "application/json");
                // The score of a request that got no answer is not noted: the server may or may
                // not have stored it before it died.
                if (!r) return;  // the server is gone
                if (r->status == 201) {
                    players[p].acked.push_back(json::parse(r->body)["score"].get<int64_t>());
                    ++acks;
                }
            }
        });
    // Killed once part of the stream is acknowledged.
    while (acks < kPlayers * kGamesEach / 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // At least 16 of the 48 games are acknowledged by now, while the threads may still be sending
    // the rest.
    server->Signal(SIGKILL);
    // The threads end by themselves because a request to the dead server fails. Only after the
    // join may the acked lists be read.
    for (auto& t : threads) t.join();
    // 128 + 9 = 137 shows that the signal ended the process and not an earlier exit of its own.
    EXPECT_EQ(server->Wait(), 128 + SIGKILL);

    ServerProcess again({"--db", db}, dir + "/b.log");
    ASSERT_GT(again.port(), 0) << again.log();
    int checked = 0;
    for (const auto& pl : players) {
        // A player without an acknowledged score has been promised nothing; the count of checked
        // players below keeps the test from passing with no comparison made.
        if (pl.acked.empty()) continue;
        // At least, not equal: a better game may have been stored just before the kill without its
        // answer getting through.
        EXPECT_GE(BestOnBoard(again.port(), pl.token), pl.best());
        ++checked;
    }
    EXPECT_GT(checked, 0);
    std::filesystem::remove_all(dir);
}

TEST(ServerKillTest, ThreeProcessesOnOnePostgresqlOneKilledMidLoad) {
    std::string dir = TempDir("kill3");
    // Declared before the servers, so it is destroyed after them even when an ASSERT leaves the
    // test early.
    PostgresCluster pg;
    ASSERT_TRUE(pg.running());
    auto games = RecordedGames(dir, kPlayers * kGamesEach, 31);
    ASSERT_EQ(games.size(), (size_t)kPlayers * kGamesEach);
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--db", pg.uri(), "--rate-token", "1000:1000"},
            dir + "/s" + std::to_string(i) + ".log"));
        ASSERT_GT(servers.back()->port(), 0) << servers.back()->log();
    }
    std::vector<int> ports = {servers[0]->port(), servers[1]->port(), servers[2]->port()};
    std::vector<Player> players(kPlayers);
    // Players are registered at different processes but submit to all three, so a token issued by
    // one must be valid at the others.
    for (int p = 0; p < kPlayers; ++p)
        players[p].token = NewPlayer(ports[(size_t)p % 3], "p" + std::to_string(p));

    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p)
        threads.emplace_back([&, p] {
            for (int g = 0; g < kGamesEach; ++g) {
                const std::string& body = games[(size_t)(p * kGamesEach + g)];
                // The key names the game and not the attempt, so a resend is recognised even if
                // the first process stored the score and died before answering.
                const std::string key = "game-" + std::to_string(p) + "-" + std::to_string(g);
                // Round robin; a process that does not answer is skipped, the game resent
                // with its key to the next one.
                for (int attempt = 0; attempt < 6; ++attempt) {
                    // Six attempts go round the three servers twice. For p = 1 and g = 0 the order
                    // is 1, 2, 0, 1, 2, 0, so a dead server 1 costs one attempt before server 2 is
                    // asked.
                    httplib::Client c("127.0.0.1", ports[(size_t)(p + g + attempt) % 3]);
                    c.set_connection_timeout(1, 0);
                    auto r = c.Post(
                        "/v1/scores",
                        {{"Authorization", "Bearer " + players[p].token}, {"Idempotency-Key", key}},
                        body, "application/json");
                    if (r && r->status == 201) {
                        players[p].acked.push_back(json::parse(r->body)["score"].get<int64_t>());
                        break;
                    }
                }
                // Counts games that are finished with, accepted or not, so the loop waiting for 16
                // ends even if submissions are refused.
                ++sent;
            }
        });
    while (sent < kPlayers * kGamesEach / 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    servers[1]->Signal(SIGKILL);
    for (auto& t : threads) t.join();

    // Equality holds here, unlike in the SQLite test, because every game is resent until
    // acknowledged and no result is left unknown. Both survivors must show the same best.
    for (const auto& pl : players) {
        EXPECT_EQ(pl.acked.size(), (size_t)kGamesEach);  // every game landed somewhere
        EXPECT_EQ(BestOnBoard(ports[0], pl.token), pl.best());
        EXPECT_EQ(BestOnBoard(ports[2], pl.token), pl.best());
    }
    // Each game once, whichever process took it and however often it was sent.
    int64_t accepted = 0;
    // The killed process can no longer report what it accepted, so the sum may fall short of 48
    // and only the upper limit is checked; a game counted twice could push it over.
    for (int i : {0, 2}) {
        httplib::Client c("127.0.0.1", ports[(size_t)i]);
        auto m = c.Get("/v1/metrics");
        ASSERT_TRUE(m);
        auto at = m->body.find("orrivale_scores_accepted_total ");
        // 31 is the length of the searched name with its trailing space, so the number is read
        // from right behind it. Renaming the metric means changing both.
        accepted += std::atoll(m->body.c_str() + at + 31);
    }
    EXPECT_LE(accepted, (int64_t)kPlayers * kGamesEach);
    // Stops the servers while their log folder and the cluster still exist.
    servers.clear();
    std::filesystem::remove_all(dir);
}

}  // namespace
