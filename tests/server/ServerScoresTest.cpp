// Scores reach the board only through the game's own rules: recorded games are accepted and
// ranked, every edit is refused, a retried game counts once, achievements follow verified
// scores; on SQLite and on PostgreSQL.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "server/ServerFixtures.h"

using namespace server_test;
using nlohmann::json;

namespace {

// Runs each test once per database. Everything is built anew for each test, so totals, ranks and
// metrics start from zero.
class ScoresTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The order matters: the server needs a database that is already up, and the client needs the
    // server's port. A failed ASSERT here skips the test body, but TearDown still runs, with some
    // pointers possibly null.
    void SetUp() override {
        dir = TempDir("scores");
        if (GetParam() == "postgresql") {
            pg = std::make_unique<PostgresCluster>();
            ASSERT_TRUE(pg->running());
            db = pg->uri();
        } else {
            db = "sqlite:" + dir + "/server.sqlite3";
        }
        games = RecordedGames(dir, 6, 11);
        ASSERT_EQ(games.size(), 6u);
        server = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", db},
                                                 dir + "/server.log");
        ASSERT_GT(server->port(), 0) << server->log();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    // The server goes before the folder that holds its log and, on SQLite, its database. The
    // cluster, if there is one, outlives this and is stopped when the fixture is destroyed.
    void TearDown() override {
        client.reset();
        server.reset();
        std::filesystem::remove_all(dir);
    }
    std::string NewPlayer(const std::string& name) {
        auto r = client->Post("/v1/players", json{{"name", name}}.dump(), "application/json");
        return r && r->status == 201 ? json::parse(r->body)["token"].get<std::string>() : "";
    }
    // Status -1 means no answer came. A body that is not JSON becomes a discarded value instead of
    // an exception, so the test fails on its own checks.
    std::pair<int, json> Submit(const std::string& token, const std::string& body,
                                const std::string& key = {}) {
        httplib::Headers h = {{"Authorization", "Bearer " + token}};
        if (!key.empty()) h.emplace("Idempotency-Key", key);
        auto r = client->Post("/v1/scores", h, body, "application/json");
        if (!r) return {-1, json()};
        return {r->status, json::parse(r->body, nullptr, false)};
    }
    // Without a token the request is anonymous; queries with around=me need one, since it tells
    // the server whose row is meant.
    json Board(const std::string& query, const std::string& token = {}) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        auto r = client->Get(("/v1/leaderboards/best" + query).c_str(), h);
        return r ? json::parse(r->body, nullptr, false) : json();
    }

    std::string dir, db;
    std::vector<std::string> games;
    // Stays null when the parameter is sqlite.
    std::unique_ptr<PostgresCluster> pg;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_P(ScoresTest, EditedReplaysNeverReachTheBoard) {
    std::string token = NewPlayer("ann");
    json game = json::parse(games[0]);
    json other = json::parse(games[1]);
    // Finds the first move that has a slot; the edits that shift or erase a move work on that one.
    size_t put = 0;
    while (!game["moves"][put].contains("slot")) ++put;
    struct Forgery {
        const char* what;
        std::function<void(json&)> edit;
    };
    // Each entry changes one aspect of a valid game, so a refusal points to that aspect. The
    // shifted x always differs and stays within 0 to 7: 6 becomes (6 + 3) % 8 = 1.
    const Forgery forgeries[] = {
        {"score raised", [](json& g) { g["score"] = g["score"].get<int64_t>() + 1; }},
        {"score doubled", [](json& g) { g["score"] = g["score"].get<int64_t>() * 2; }},
        {"a move moved",
         [&](json& g) { g["moves"][put]["x"] = (g["moves"][put]["x"].get<int>() + 3) % 8; }},
        {"a move removed", [&](json& g) { g["moves"].erase(put); }},
        {"another seed", [&](json& g) { g["seed"] = other["seed"]; }},
        {"another game's moves", [&](json& g) { g["moves"] = other["moves"]; }},
        {"no moves", [](json& g) { g["moves"] = json::array(); }},
        {"unknown version", [](json& g) { g["version"] = 99; }},
    };
    for (const auto& f : forgeries) {
        // A fresh copy for each forgery, so that edits do not pile up.
        json forged = game;
        f.edit(forged);
        auto [status, body] = Submit(token, forged.dump());
        EXPECT_EQ(status, 422) << f.what;
        EXPECT_TRUE(body.contains("error")) << f.what;
    }
    EXPECT_EQ(Board("?span=all")["total"], 0);
    EXPECT_EQ(Board("?span=week")["total"], 0);
    auto r = client->Get("/v1/metrics");
    ASSERT_TRUE(r);
    // 8 is the number of forgeries above, each refused once; adding one means raising it.
    EXPECT_NE(r->body.find("orrivale_scores_refused_total 8"), std::string::npos);
}

TEST_P(ScoresTest, RecordedGamesAreRankedAndARetryCountsOnce) {
    std::vector<std::string> tokens;
    std::vector<int64_t> scores;
    for (size_t i = 0; i < games.size(); ++i) {
        tokens.push_back(NewPlayer("p" + std::to_string(i)));
        auto [status, body] = Submit(tokens[i], games[i]);
        ASSERT_EQ(status, 201) << body.dump();
        scores.push_back(json::parse(games[i])["score"]);
        EXPECT_EQ(body["score"], scores[i]);
    }
    // Sent again, as is, respelled, or under the same key: the same answer, nothing new.
    json respelled = json::parse(games[0]);
    // Parsing and dumping changes the whitespace and sorts the keys, so the second text differs in
    // bytes while holding the same game. The server has to compare content to see the retry.
    for (const std::string& again : {games[0], respelled.dump(2)}) {
        auto [status, body] = Submit(tokens[0], again);
        EXPECT_EQ(status, 201);
        EXPECT_EQ(body["retried"], true);
    }
    EXPECT_EQ(Submit(tokens[1], games[0], "k-1").first, 201);  // another player's copy counts
    // The same player, game and key as the line before, so this one has to be reported as a retry.
    auto keyed = Submit(tokens[1], games[0], "k-1");
    EXPECT_EQ(keyed.second["retried"], true);

    std::vector<int64_t> sorted = scores;
    // Player 1 now has two games and is ranked by the better one. With scores of 3200 for game 0
    // and 2500 for game 1, the expected value rises from 2500 to 3200.
    sorted[1] = std::max(sorted[1], scores[0]);
    // Sorting through reverse iterators puts the highest score first, as on the board.
    std::sort(sorted.rbegin(), sorted.rend());
    json all = Board("?span=all&limit=100");
    // Seven submissions counted but there are six rows, because the board holds one row per
    // player.
    ASSERT_EQ(all["entries"].size(), games.size());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(all["entries"][i]["score"], sorted[i]);
    EXPECT_EQ(all["entries"][0]["rank"], 1);
    EXPECT_EQ(Board("?span=week")["total"], (int)games.size());
    // The player's own row and neighbours.
    json mine = Board("?span=all&around=me&limit=2", tokens[3]);
    ASSERT_TRUE(mine["me"].is_object());
    EXPECT_EQ(mine["me"]["name"], "p3");
    EXPECT_LE(mine["entries"].size(), 3u);
    // The rank is one more than the number of strictly higher scores, so equal scores share a
    // rank: among 90, 70, 70 and 40, both 70s are second.
    int64_t higher = std::count_if(sorted.begin(), sorted.end(),
                                   [&](int64_t s) { return s > std::max(scores[3], int64_t{0}); });
    EXPECT_EQ(mine["me"]["rank"], higher + 1);

    // Achievements: unlocked exactly for the verified best.
    for (size_t p : {size_t{0}, size_t{2}}) {
        auto r = client->Get("/v1/achievements", {{"Authorization", "Bearer " + tokens[p]}});
        ASSERT_TRUE(r);
        auto list = json::parse(r->body)["achievements"];
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(list.empty());
        for (const auto& a : list)
            EXPECT_EQ(a["unlocked"], scores[p] >= a["score"].get<int64_t>()) << a.dump();
    }
    // This depends on the seed passed to RecordedGames in SetUp; another seed may give a weaker
    // first game.
    EXPECT_GE(scores[0], 3000);  // the fixture's first game unlocks the first achievement
}

// The parameter itself becomes the test's suffix, so a new value may hold only letters, digits and
// underscores, as GoogleTest demands of test names.
INSTANTIATE_TEST_SUITE_P(Databases, ScoresTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
