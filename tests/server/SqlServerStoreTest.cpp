// The store on both databases: the same ranks, windows, retries and saved-game versions.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "server/OpenStore.h"
#include "server/ServerFixtures.h"
#include "server/SqlServerStore.h"

using namespace server_test;

namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            m_pg = std::make_unique<PostgresCluster>();
            ASSERT_TRUE(m_pg->running()) << "PostgreSQL did not start";
            m_uri = m_pg->uri();
        } else {
            m_dir = TempDir("store");
            m_uri = "sqlite:" + m_dir + "/server.sqlite3";
        }
        store = OpenStore::FromUri(m_uri, 4);
    }
    void TearDown() override {
        store.reset();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    int64_t Player(const std::string& name) {
        return store->CreatePlayer(name, "hash-" + name, 1000);
    }
    ScoreStored Submit(int64_t player, int64_t score, int64_t at, const std::string& key,
                       int64_t week = 7) {
        ScoreWrite w;
        w.playerId = player;
        w.score = score;
        w.unixSeconds = at;
        w.week = week;
        w.idempotencyKey = key;
        return store->SubmitScore(w);
    }

    std::unique_ptr<ServerStore> store;
    std::unique_ptr<PostgresCluster> m_pg;
    std::string m_dir, m_uri;
};

TEST_P(StoreTest, RanksTiesAndTheWindowAroundAPlayer) {
    // name, score, time: ties rank alike and are ordered by who reached the score first.
    struct Row {
        const char* name;
        int64_t score;
    };
    const Row rows[] = {{"ann", 500}, {"bob", 300}, {"cid", 300}, {"dee", 100}, {"eve", 900}};
    std::map<std::string, int64_t> id;
    int64_t at = 2000;
    for (const auto& r : rows) {
        id[r.name] = Player(r.name);
        Submit(id[r.name], r.score, at++, std::string("g-") + r.name);
    }
    struct Want {
        int64_t rank;
        const char* name;
        int64_t score;
    };
    auto expect = [](const std::vector<BoardRow>& got, std::vector<Want> want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].rank, want[i].rank) << i;
            EXPECT_EQ(got[i].name, want[i].name) << i;
            EXPECT_EQ(got[i].score, want[i].score) << i;
        }
    };
    expect(store->Top(BoardSpan::ALL, 7, 10),
           {{1, "eve", 900}, {2, "ann", 500}, {3, "bob", 300}, {3, "cid", 300}, {5, "dee", 100}});
    expect(store->Top(BoardSpan::ALL, 7, 2), {{1, "eve", 900}, {2, "ann", 500}});
    expect(store->Around(BoardSpan::ALL, 7, id["cid"], 1),
           {{3, "bob", 300}, {3, "cid", 300}, {5, "dee", 100}});
    expect(store->Around(BoardSpan::ALL, 7, id["bob"], 2),
           {{1, "eve", 900}, {2, "ann", 500}, {3, "bob", 300}, {3, "cid", 300}, {5, "dee", 100}});
    expect(store->Around(BoardSpan::ALL, 7, id["eve"], 1), {{1, "eve", 900}, {2, "ann", 500}});
    expect(store->Around(BoardSpan::WEEK, 7, id["dee"], 1), {{3, "cid", 300}, {5, "dee", 100}});
    int64_t nobody = Player("zed");
    EXPECT_TRUE(store->Around(BoardSpan::ALL, 7, nobody, 3).empty());
    EXPECT_EQ(store->RankOf(BoardSpan::ALL, 7, 300), 3);
    EXPECT_EQ(store->RankOf(BoardSpan::ALL, 7, 901), 1);
    EXPECT_EQ(store->PlayerCount(BoardSpan::ALL, 7), 5);
}

TEST_P(StoreTest, BestsOnlyRiseAndEachWeekHasItsOwn) {
    int64_t p = Player("ann");
    Submit(p, 1000, 10, "a", 10);
    Submit(p, 400, 20, "b", 11);
    Submit(p, 700, 30, "c", 11);
    ASSERT_EQ(store->Top(BoardSpan::ALL, 11, 5).size(), 1u);
    EXPECT_EQ(store->Top(BoardSpan::ALL, 11, 5)[0].score, 1000);
    EXPECT_EQ(store->Top(BoardSpan::WEEK, 10, 5)[0].score, 1000);
    EXPECT_EQ(store->Top(BoardSpan::WEEK, 11, 5)[0].score, 700);
    EXPECT_TRUE(store->Top(BoardSpan::WEEK, 12, 5).empty());
}

TEST_P(StoreTest, ARetriedKeyStoresNothingNew) {
    int64_t p = Player("ann"), q = Player("bob");
    ScoreStored first = Submit(p, 300, 10, "game-1");
    ScoreStored again = Submit(p, 900, 11, "game-1");  // a retry cannot raise the score
    EXPECT_FALSE(first.duplicate);
    EXPECT_TRUE(again.duplicate);
    EXPECT_EQ(again.score, 300);
    EXPECT_EQ(store->Top(BoardSpan::ALL, 7, 5)[0].score, 300);
    // Keys belong to their player: another player's game with the same key counts.
    EXPECT_FALSE(Submit(q, 200, 12, "game-1").duplicate);
    EXPECT_EQ(store->PlayerCount(BoardSpan::ALL, 7), 2);
}

TEST_P(StoreTest, SavedGamesLandOnlyOnTheVersionTheyWereMadeFrom) {
    int64_t a = Player("ann"), b = Player("bob");
    struct Step {
        int64_t player, base;
        const char* data;
        bool stored;
        int64_t version;  // the version answered: the new one, or the newer one refused for
    };
    const Step steps[] = {
        {a, 0, "AAAA", true, 1},  {a, 0, "BBBB", false, 1}, {a, 1, "CCCC", true, 2},
        {a, 1, "DDDD", false, 2}, {a, 5, "EEEE", false, 2}, {b, 0, "ZZZZ", true, 1},
        {b, 1, "YYYY", true, 2},
    };
    for (const auto& s : steps) {
        SaveOutcome out = store->StoreSave(s.player, s.base, s.data, 50);
        EXPECT_EQ(out.stored, s.stored) << s.data;
        EXPECT_EQ(out.current.version, s.version) << s.data;
    }
    EXPECT_EQ(store->LoadSave(a)->data, "CCCC");
    EXPECT_EQ(store->LoadSave(b)->data, "YYYY");
    EXPECT_FALSE(store->LoadSave(Player("cid")).has_value());
}

TEST_P(StoreTest, TextIsStoredAsGivenAndTheSchemaUpgradesOnce) {
    const std::string name = "x'); DROP TABLE players; --";
    int64_t p = store->CreatePlayer(name, "h1", 1);
    ScoreWrite w;
    w.playerId = p;
    w.score = 5000;
    w.week = 1;
    w.idempotencyKey = "k' OR '1'='1";
    w.achievements = {"orrivale.achievement_score_3000", "orrivale.achievement_score_4500"};
    store->SubmitScore(w);
    w.idempotencyKey = "other";
    store->SubmitScore(w);  // the same achievements again: kept once
    store.reset();
    store = OpenStore::FromUri(m_uri, 2);  // a second start finds the schema in place
    EXPECT_EQ(store->SchemaVersion(), SqlServerStore::kSchemaVersion);
    auto player = store->PlayerByTokenHash("h1");
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->name, name);
    EXPECT_EQ(store->Achievements(p).size(), 2u);
    EXPECT_FALSE(store->PlayerByTokenHash("h1' OR '1'='1").has_value());
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
