// The store on both databases: the same ranks, windows, retries and saved-game versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "server/OpenStore.h"
#include "server/PostgresDatabase.h"
#include "server/ServerFixtures.h"
#include "server/SqlServerStore.h"
#include "server/SqliteDatabase.h"

using namespace server_test;

namespace {

// A test body runs once per database name listed at the end of the file. m_uri outlives the store,
// so a test can drop the store and open a second one on the same data.
class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            m_pg = std::make_unique<PostgresCluster>();
            // A fatal failure here leaves store null and gtest skips the test body. TearDown still
            // runs, and its reset of a null pointer does nothing.
            ASSERT_TRUE(m_pg->running()) << "PostgreSQL did not start";
            m_uri = m_pg->uri();
        } else {
            m_dir = TempDir("store");
            m_uri = "sqlite:" + m_dir + "/server.sqlite3";
        }
        store = OpenStore::FromUri(m_uri, 4, 2);
    }
    void TearDown() override {
        // The store goes first, so nothing it holds is still using the SQLite file when its
        // directory is deleted. m_dir stays empty in the PostgreSQL run, which has no directory to
        // remove.
        store.reset();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    int64_t Player(const std::string& name) {
        return store->CreatePlayer(name, "hash-" + name, 1000);
    }
    // Tests that don't care about weeks leave the default, so their games share the board of week
    // 7. The key is left to the caller because it decides whether a game is new or a retry.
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
    // Members are destroyed in reverse order, so this one would go before store. TearDown's
    // explicit reset is what closes the store while the cluster object still exists.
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
    // The clock goes up by one per game, so bob reaches 300 at 2001 and cid at 2002. That fixes
    // their order within the tie.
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
        // A fatal assertion in a lambda leaves just the lambda. It keeps the loop from indexing
        // past a short result, and the later expectations still run.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].rank, want[i].rank) << i;
            EXPECT_EQ(got[i].name, want[i].name) << i;
            EXPECT_EQ(got[i].score, want[i].score) << i;
        }
    };
    // A rank is one plus the number of strictly higher scores. bob and cid both have two above
    // them and get 3; dee has four above and gets 5, so rank 4 is skipped.
    expect(store->Top(BoardSpan::ALL, 7, 10),
           {{1, "eve", 900}, {2, "ann", 500}, {3, "bob", 300}, {3, "cid", 300}, {5, "dee", 100}});
    expect(store->Top(BoardSpan::ALL, 7, 2), {{1, "eve", 900}, {2, "ann", 500}});
    // The radius counts rows, not ranks: cid is the fourth row, so the window is rows three to
    // five, although bob has the same rank.
    expect(store->Around(BoardSpan::ALL, 7, id["cid"], 1),
           {{3, "bob", 300}, {3, "cid", 300}, {5, "dee", 100}});
    expect(store->Around(BoardSpan::ALL, 7, id["bob"], 2),
           {{1, "eve", 900}, {2, "ann", 500}, {3, "bob", 300}, {3, "cid", 300}, {5, "dee", 100}});
    // At an end of the board the window is cut, not shifted. eve has no row above, so radius 1
    // gives two rows instead of three; dee at the bottom gets the same treatment.
    expect(store->Around(BoardSpan::ALL, 7, id["eve"], 1), {{1, "eve", 900}, {2, "ann", 500}});
    expect(store->Around(BoardSpan::WEEK, 7, id["dee"], 1), {{3, "cid", 300}, {5, "dee", 100}});
    int64_t nobody = Player("zed");
    EXPECT_TRUE(store->Around(BoardSpan::ALL, 7, nobody, 3).empty());
    // RankOf takes a score and needs no player who holds it. 300 has 900 and 500 above it, giving
    // 3; 901 has nothing above it, giving 1.
    EXPECT_EQ(store->RankOf(BoardSpan::ALL, 7, 300), 3);
    EXPECT_EQ(store->RankOf(BoardSpan::ALL, 7, 901), 1);
    // zed exists but has no score, so the count stays at five.
    EXPECT_EQ(store->PlayerCount(BoardSpan::ALL, 7), 5);
}

TEST_P(StoreTest, BestsOnlyRiseAndEachWeekHasItsOwn) {
    int64_t p = Player("ann");
    Submit(p, 1000, 10, "a", 10);
    Submit(p, 400, 20, "b", 11);
    // One write can move one board and not the other: 700 lifts week 11 from 400, while the
    // all-time best stays at week 10's 1000.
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
    // The retry is answered with the score kept from the first call, 300, not with the 900 it
    // carried.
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
    // A save is stored when its base equals the player's current version, and 0 stands for no save
    // yet. Player a goes 0 to 1 to 2; base 1 is then too old, and base 5 is refused as well
    // although it is higher than 2. Player b's versions count separately.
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
    // Refused saves must leave the stored data alone: the last one accepted for a was CCCC, in
    // spite of DDDD and EEEE coming later.
    EXPECT_EQ(store->LoadSave(a)->data, "CCCC");
    EXPECT_EQ(store->LoadSave(b)->data, "YYYY");
    EXPECT_FALSE(store->LoadSave(Player("cid")).has_value());
}

TEST_P(StoreTest, TextIsStoredAsGivenAndTheSchemaUpgradesOnce) {
    // Pasted into a statement, this name would end the quoted string and start a new command.
    // Bound as a value it is plain text and has to come back letter for letter.
    const std::string name = "x'); DROP TABLE players; --";
    int64_t p = store->CreatePlayer(name, "h1", 1);
    ScoreWrite w;
    w.playerId = p;
    w.score = 5000;
    w.week = 1;
    w.idempotencyKey = "k' OR '1'='1";
    w.achievements = {"orrivale.achievement_score_3000", "orrivale.achievement_score_4500"};
    store->SubmitScore(w);
    // A new key makes this a second game. Under the old key it would count as a retry, and the
    // repeated achievements would not be put to the test.
    w.idempotencyKey = "other";
    store->SubmitScore(w);  // the same achievements again: kept once
    // The first store is closed before the second opens, so what follows is read from the database
    // and not from anything the first one held in memory.
    store.reset();
    store = OpenStore::FromUri(m_uri, 2);  // a second start finds the schema in place
    EXPECT_EQ(store->SchemaVersion(), SqlServerStore::kSchemaVersion);
    auto player = store->PlayerByTokenHash("h1");
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->name, name);
    EXPECT_EQ(store->Achievements(p).size(), 2u);
    // If the quote took effect as SQL, the condition would be true for every row and a player
    // would be found.
    EXPECT_FALSE(store->PlayerByTokenHash("h1' OR '1'='1").has_value());
}

// The board as a brute force sees it: every best, sorted by score, then who reached it first.
struct Best {
    int64_t player, score, at;
};

// Works out ranks by comparing all pairs, with none of the store's counts or queries, so the two
// can't share a mistake. It is quadratic, which is fine for the 48 players used here.
std::vector<BoardRow> BruteForce(std::vector<Best> bests) {
    std::sort(bests.begin(), bests.end(), [](const Best& a, const Best& b) {
        // The scores are swapped between the two sides and the other fields are not, which sorts
        // scores downwards but times and ids upwards. The id makes the order total, so equal
        // scores at equal times still have one expected order.
        return std::tie(b.score, a.at, a.player) < std::tie(a.score, b.at, b.player);
    });
    std::vector<BoardRow> out;
    for (const auto& b : bests) {
        int64_t above = 0;
        // Strictly greater, so equal scores share a rank: 900, 500, 300, 300 give 1, 2, 3, 3.
        for (const auto& o : bests) above += o.score > b.score;
        out.push_back(BoardRow{1 + above, b.player, "p" + std::to_string(b.player), b.score});
    }
    return out;
}

TEST_P(StoreTest, RanksMatchABruteForceThroughRaisesTiesAndAWeekChange) {
    // Scores bunched so that many tie, and spread across every bucket width of the counts.
    std::mt19937_64 rng(21);
    // The two narrow spans are multiplied by 7 below. Span 40 thus yields just forty values, the
    // multiples of 7 from 0 to 273, which makes ties likely; span 70000 yields anything from 0 to
    // 69999.
    const int64_t spans[] = {40, 300, 70000, 20000000};
    auto randomScore = [&] {
        const int64_t span = spans[rng() % 4];
        return (int64_t)(rng() % (uint64_t)span) * (span > 300 ? 1 : 7);
    };
    std::vector<int64_t> ids;
    // The names are built from the ids, which are known only once the players exist, so they are
    // created nameless and renamed. BruteForce builds the same "p" plus id.
    for (int i = 0; i < 48; ++i) ids.push_back(store->CreatePlayer("", "h" + std::to_string(i), 1));
    for (int64_t id : ids) store->RenamePlayer(id, "p" + std::to_string(id));
    std::map<int64_t, std::map<int64_t, Best>> model;  // board -> player -> best
    int64_t clock = 100;
    auto check = [&](const char* when) {
        for (const auto& [board, bests] : model) {
            SCOPED_TRACE(std::string(when) + ", board " + std::to_string(board));
            const BoardSpan span = board < 0 ? BoardSpan::ALL : BoardSpan::WEEK;
            // The all-time board is asked with week 8 throughout, also while only week 7 has
            // games: its answer must not depend on the week.
            const int64_t week = board < 0 ? 8 : board;
            std::vector<Best> all;
            for (const auto& [p, b] : bests) all.push_back(b);
            const std::vector<BoardRow> want = BruteForce(all);
            // Compares a result with the n rows of want that begin at from, so the full board and
            // the windows go through the same checks.
            auto same = [&](const std::vector<BoardRow>& got, size_t from, size_t n) {
                ASSERT_EQ(got.size(), n);
                for (size_t i = 0; i < n; ++i) {
                    EXPECT_EQ(got[i].playerId, want[from + i].playerId) << i;
                    EXPECT_EQ(got[i].rank, want[from + i].rank) << i;
                    EXPECT_EQ(got[i].score, want[from + i].score) << i;
                    EXPECT_EQ(got[i].name, want[from + i].name) << i;
                }
            };
            same(store->Top(span, week, 100), 0, want.size());
            EXPECT_EQ(store->PlayerCount(span, week), (int64_t)want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                const size_t radius = 1 + i % 3;
                // The indexes are unsigned, so the lower end is tested before subtracting: row 1
                // with radius 2 would wrap around instead of stopping at 0.
                const size_t from = i > radius ? i - radius : 0;
                const size_t to = std::min(want.size(), i + radius + 1);
                same(store->Around(span, week, want[i].playerId, (int32_t)radius), from, to - from);
                // One below, equal and one above each best are where a strict comparison or a
                // bucket edge would be off by one. For a best of 0 this also asks about -1.
                for (int64_t d : {-1, 0, 1}) {
                    const int64_t s = want[i].score + d;
                    int64_t rank = 1;
                    for (const auto& b : all) rank += b.score > s;
                    EXPECT_EQ(store->RankOf(span, week, s), rank) << s;
                }
            }
        }
    };
    // Each round every player sends one game at once from several threads, so the writes
    // share transactions; a few clocks repeat, so ties at the same moment fall to the id.
    auto round = [&](int64_t week, int players) {
        std::vector<ScoreWrite> writes;
        for (int i = 0; i < players; ++i) {
            ScoreWrite w;
            // A player has one write per round, so the result doesn't depend on which thread gets
            // there first, and the model can be updated in any order.
            w.playerId = ids[(size_t)i];
            w.score = randomScore();
            // The offset is 0 to 2 and the clock moves on by 10, so times repeat within a round
            // but never between rounds.
            w.unixSeconds = clock + (int64_t)(rng() % 3);
            w.week = week;
            w.idempotencyKey = "r" + std::to_string(clock) + "-" + std::to_string(i);
            writes.push_back(w);
        }
        clock += 10;
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                // Thread t takes every sixth write from its own start, for example 2, 8, 14. No
                // write is sent twice, and the vector is only read, so it needs no lock.
                for (size_t i = (size_t)t; i < writes.size(); i += 6) store->SubmitScore(writes[i]);
            });
        for (auto& t : threads) t.join();
        for (const auto& w : writes)
            for (int64_t board : {SqlServerStore::kAllTime, week}) {
                auto [it, fresh] =
                    model[board].emplace(w.playerId, Best{w.playerId, w.score, w.unixSeconds});
                // An equal score does not replace the best, which keeps the earlier time and with
                // it the place within a tie.
                if (!fresh && w.score > it->second.score)
                    it->second = Best{w.playerId, w.score, w.unixSeconds};
            }
    };
    round(7, 30);
    check("first scores");
    round(7, 48);
    round(7, 48);
    check("raised and kept bests");
    // Week 7 is checked again along with the new board, so games of week 8 must not change it,
    // though they may raise all-time bests.
    round(8, 20);
    check("a new week");

    // A database whose counts predate them gets them from its bests when it upgrades.
    store.reset();
    {
        std::unique_ptr<SqlDatabase> db;
        // The PostgreSQL class takes the whole URI. The SQLite one takes a bare path, so substr(7)
        // cuts off "sqlite:", which is seven characters.
        if (GetParam() == "postgresql")
            db = std::make_unique<PostgresDatabase>(m_uri);
        else
            db = std::make_unique<SqliteDatabase>(m_uri.substr(7));
        auto conn = db->Connect();
        // Back to schema 1: the steps after it undone.
        conn->Script(
            "DROP TABLE player_keys; DROP TABLE rank_counts; DELETE FROM schema_version WHERE "
            "version >= 2");
    }
    store = OpenStore::FromUri(m_uri, 2);
    EXPECT_EQ(store->SchemaVersion(), SqlServerStore::kSchemaVersion);
    // The model has not changed since the last check, so the rebuilt counts must give the same
    // ranks as those kept up write by write.
    check("counts rebuilt by the upgrade");
}

TEST_P(StoreTest, ConcurrentRetriesOfOneGameCountOnce) {
    int64_t p = Player("ann");
    std::vector<ScoreStored> got(16);
    std::vector<std::thread> threads;
    // The scores differ, 100 to 115, so the answers show which call won. Each thread writes its
    // own element of a vector that is already full size, so they need no lock.
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = Submit(p, 100 + (int64_t)i, 10, "same-game"); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& g) { return !g.duplicate; }), 1);
    for (const auto& g : got) EXPECT_EQ(g.score, got[0].score);
    EXPECT_EQ(store->PlayerCount(BoardSpan::ALL, 7), 1);
    EXPECT_EQ(store->Top(BoardSpan::ALL, 7, 5).at(0).score, got[0].score);
    // The one game lies above this score, giving rank 2. Had a retry been counted too, the rank
    // would be higher.
    EXPECT_EQ(store->RankOf(BoardSpan::ALL, 7, got[0].score - 1), 2);
}

TEST_P(StoreTest, AnAccountKeyMakesOneAccountUntilItExpires) {
    // Retries of one creation racing each other: one account, and exactly one token reaches
    // it (the last one written); the others were replaced.
    std::vector<PlayerCreated> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            got[i] = store->CreatePlayerUnderKey("ann", "token-" + std::to_string(i), 1000,
                                                 "key-hash", 2000);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](auto& g) { return !g.retried; }), 1);
    int reaching = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, got[0].id);
        EXPECT_EQ(got[i].name, "ann");
        // Looks up all eight tokens after the race, because which call wrote last is not known
        // beforehand.
        if (auto p = store->PlayerByTokenHash("token-" + std::to_string(i))) {
            EXPECT_EQ(p->id, got[0].id);
            ++reaching;
        }
    }
    EXPECT_EQ(reaching, 1);
    // Another key is another account; an expired key makes a new one.
    EXPECT_NE(store->CreatePlayerUnderKey("bob", "token-b", 1000, "other-key", 2000).id, got[0].id);
    // The key was given the expiry time 2000 and this call comes at exactly 2000, so a key is
    // already expired at that moment and not just after it.
    PlayerCreated late = store->CreatePlayerUnderKey("ann", "token-late", 2000, "key-hash", 3000);
    EXPECT_FALSE(late.retried);
    EXPECT_NE(late.id, got[0].id);
    EXPECT_EQ(store->PlayerByTokenHash("token-late")->id, late.id);
}

// SetUp compares these strings: "postgresql" starts a cluster, any other value opens SQLite. They
// also end the test names, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
