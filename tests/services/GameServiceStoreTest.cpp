// The desktop game service's database: best per period, ranks, names as data, faults.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Debug.h"
#include "platform/desktop/GameServiceStore.h"

namespace {

using PERIOD = GameServiceStore::PERIOD;
constexpr int64_t kMonday = 1766966400;  // 2025-12-29 00:00 UTC, a Monday
const std::string kBoard = "board";

// Each test works on its own database file. Open comes first, as the helpers use store unchecked.
// They queue one request, flush until its callback has run and return what it delivered, so that
// queued work reads like a plain call. Submits made before a helper call are carried out ahead of
// it.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        dir = std::filesystem::temp_directory_path() /
              ("orrivale-store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / GameServiceStore::kFileName).string();
    }
    void TearDown() override {
        // Closing the store writes what is still pending, so it has to happen before its folder is
        // removed.
        store.reset();
        std::filesystem::remove_all(dir);
        Debug::SetQuiet(false);
    }
    // Assignment builds the new store before the old one is destroyed. A test that reopens the
    // same file therefore resets store first.
    GameServiceStore& Open(GameServiceStore::Mode mode = GameServiceStore::Mode::Deferred) {
        store = std::make_unique<GameServiceStore>(path, mode);
        return *store;
    }
    // Gives 0 when the sign-in fails, so the tests take any other id as success.
    int64_t SignIn(const std::string& name) {
        int64_t id = 0;
        store->SignIn(name, [&](std::optional<GameServiceStore::Player> p) {
            if (p) id = p->id;
        });
        store->Flush();
        return id;
    }
    // limit caps only the list in top; total and the player's own rank still cover the whole
    // board. Tests that care only for the list pass 0 as the player.
    GameServiceStore::Page Query(PERIOD period, int64_t player, int64_t now = kMonday,
                                 int32_t limit = 100) {
        GameServiceStore::Page page;
        store->Query(kBoard, period, player, limit, now,
                     [&](GameServiceStore::Page p) { page = std::move(p); });
        store->Flush();
        return page;
    }

    std::filesystem::path dir;
    std::string path;
    std::unique_ptr<GameServiceStore> store;
};

TEST_F(StoreTest, KeepsEachPlayersBestForAllTimeAndForTheWeek) {
    Open();
    int64_t a = SignIn("Ann"), b = SignIn("Ben");
    ASSERT_NE(a, 0);
    ASSERT_NE(a, b);
    // Three days before Monday is Friday 26 December, in the week before. Ann's 900 therefore
    // counts for all time but not for this week.
    const int64_t lastWeek = kMonday - 3 * 86400;
    store->Submit(kBoard, a, 900, lastWeek);
    store->Submit(kBoard, a, 300, kMonday + 60);
    store->Submit(kBoard, a, 100, kMonday + 120);  // lower: nothing changes
    store->Submit(kBoard, b, 500, kMonday + 180);

    auto all = Query(PERIOD::ALL_TIME, a);
    ASSERT_TRUE(all.ok);
    ASSERT_EQ(all.top.size(), 2u);
    EXPECT_EQ(all.top[0].name, "Ann");
    EXPECT_EQ(all.top[0].score, 900);
    EXPECT_EQ(all.top[1].score, 500);
    ASSERT_TRUE(all.player);
    EXPECT_EQ(all.player->rank, 1);

    // Without the 900, Ann's best of the week is 300, so Ben's 500 leads and the order is the
    // reverse of the all-time board.
    auto week = Query(PERIOD::THIS_WEEK, a, kMonday + 3600);
    ASSERT_TRUE(week.ok);
    ASSERT_EQ(week.top.size(), 2u);
    EXPECT_EQ(week.top[0].name, "Ben");
    EXPECT_EQ(week.top[1].score, 300);
    EXPECT_EQ(week.player->rank, 2);
    EXPECT_EQ(week.total, 2);
}

TEST_F(StoreTest, EqualScoresShareARankAndThePlayerIsRankedBeyondTheTop) {
    Open();
    int64_t me = SignIn("me");
    // Halving i gives pairs of equal scores: p0 and p1 get 1000, p2 and p3 get 990, down to 860
    // for p28 and p29. Two players share rank 1 and the next pair is ranked 3, not 2.
    for (int i = 0; i < 30; ++i)
        store->Submit(kBoard, SignIn("p" + std::to_string(i)), 1000 - (i / 2) * 10, kMonday);
    store->Submit(kBoard, me, 5, kMonday);
    // The 5 is below all 30 others, so the player's rank is 31 although the list stops after 10
    // entries.
    auto page = Query(PERIOD::ALL_TIME, me, kMonday, 10);
    ASSERT_TRUE(page.ok);
    ASSERT_EQ(page.top.size(), 10u);
    EXPECT_EQ(page.top[0].rank, 1);
    EXPECT_EQ(page.top[1].rank, 1);
    EXPECT_EQ(page.top[2].rank, 3);
    EXPECT_EQ(page.total, 31);
    ASSERT_TRUE(page.player);
    EXPECT_EQ(page.player->rank, 31);
    EXPECT_EQ(page.player->score, 5);
}

TEST_F(StoreTest, ScoresAtTheEdgesOfTheRangeAreKeptExactly) {
    Open();
    struct Case {
        const char* name;
        int64_t score;
    };
    // As floating-point numbers INT64_MAX and INT64_MAX - 1 would round to the same value, so this
    // pair shows that scores stay 64-bit integers through storing and sorting.
    const Case cases[] = {{"zero", 0},
                          {"negative", -42},
                          {"max", INT64_MAX},
                          {"min", INT64_MIN},
                          {"near max", INT64_MAX - 1}};
    for (const Case& c : cases) store->Submit(kBoard, SignIn(c.name), c.score, kMonday);
    auto page = Query(PERIOD::ALL_TIME, 0);
    ASSERT_TRUE(page.ok);
    ASSERT_EQ(page.top.size(), 5u);
    EXPECT_EQ(page.top[0].score, INT64_MAX);
    EXPECT_EQ(page.top[1].score, INT64_MAX - 1);
    EXPECT_EQ(page.top[2].score, 0);
    EXPECT_EQ(page.top[3].score, -42);
    EXPECT_EQ(page.top[4].score, INT64_MIN);
}

TEST_F(StoreTest, NamesAreStoredAsDataWhateverTheyHold) {
    Open();
    // Quotes and SQL text must not end the statement, and the name with a zero byte in its middle
    // must not be cut there. That byte is appended separately because a literal would stop at it
    // when turned into a string. The store accepts the empty name; refusing it is left to the
    // service's sign-in.
    const std::string names[] = {
        "O'Brien \"the best\"",
        "x'); DROP TABLE players; --",
        std::string("tab\tnew\nline\x01\x7f") + std::string(1, '\0') + "nul",
        "مريم \u202Eevil",
        std::string(10 * 1024, 'n'),
        "",
    };
    for (const std::string& n : names) {
        int64_t id = SignIn(n);
        ASSERT_NE(id, 0) << n.size();
        store->Submit(kBoard, id, 10, kMonday);
        // A second sign-in must not add a profile, which is also why the board below has exactly
        // one entry per name.
        EXPECT_EQ(SignIn(n), id) << "the same name finds the same profile";
    }
    auto page = Query(PERIOD::ALL_TIME, 0);
    ASSERT_TRUE(page.ok);
    ASSERT_EQ(page.top.size(), std::size(names));
    for (const std::string& n : names) {
        bool found = false;
        // All scores are equal, so the order is not relied on and each name is searched for. The
        // comparison covers the full length, including what follows a zero byte.
        for (const auto& e : page.top) found |= e.name == n;
        EXPECT_TRUE(found) << n.substr(0, 40);
    }
}

TEST_F(StoreTest, DeferredWorkWaitsForTheNextPumpAndLandsInOneGo) {
    Open(GameServiceStore::Mode::Deferred);
    int64_t id = SignIn("late");
    for (int i = 0; i < 50; ++i) store->Submit(kBoard, id, i, kMonday);
    // SignIn has flushed the queue, so these are just the 50 submits. None has a callback, which
    // is what lets them wait.
    EXPECT_EQ(store->pendingJobs(), 50u);
    // Reports nobody waits for go out together, not in every frame.
    for (int32_t i = 1; i < GameServiceStore::kDeferredPumps; ++i) store->Pump();
    EXPECT_EQ(store->pendingJobs(), 50u);
    // The pump that completes kDeferredPumps runs the whole batch; the ones before it left all 50
    // in place.
    store->Pump();
    EXPECT_EQ(store->pendingJobs(), 0u);
    EXPECT_EQ(Query(PERIOD::ALL_TIME, id).player->score, 49);
    // A question is answered on the next pump, with the reports before it.
    store->Submit(kBoard, id, 60, kMonday);
    bool answered = false;
    store->Query(kBoard, PERIOD::ALL_TIME, id, 10, kMonday,
                 [&](GameServiceStore::Page p) { answered = p.player && p.player->score == 60; });
    store->Pump();
    EXPECT_TRUE(answered);
}

TEST_F(StoreTest, WorkerThreadAnswersThroughPump) {
    Open(GameServiceStore::Mode::Worker);
    int64_t id = SignIn("worker");
    ASSERT_NE(id, 0);
    bool answered = false;
    // Flush waits for the worker and delivers its answers before it returns, so a plain local is
    // enough to receive them.
    store->Submit(kBoard, id, 77, kMonday, [&](bool ok) { answered = ok; });
    store->Flush();
    EXPECT_TRUE(answered);
    EXPECT_EQ(Query(PERIOD::ALL_TIME, id).player->score, 77);
}

TEST_F(StoreTest, ThePendingWritesLandWhenTheStoreCloses) {
    Open();
    int64_t id = SignIn("closing");
    // Never flushed or pumped: only the closing of the store can write this score.
    store->Submit(kBoard, id, 1234, kMonday);
    store.reset();
    Open();
    EXPECT_EQ(Query(PERIOD::ALL_TIME, id).player->score, 1234);
}

TEST_F(StoreTest, SavedGameIsABlobThatRoundTrips) {
    Open();
    int64_t id = SignIn("saver");
    std::optional<int64_t> opened;
    // Nothing has been saved for this player yet, and opening must still answer with a value; an
    // empty one would mean failure.
    store->OpenSave(id, "saveFile", [&](std::optional<int64_t> m) { opened = m; });
    store->Flush();
    ASSERT_TRUE(opened);
    // The leading zero would make the data look empty if it were handled as text, and 255 is no
    // valid UTF-8 byte.
    std::vector<uint8_t> bytes{0, 1, 2, 0, 255, 'x'};
    bool written = false;
    store->WriteSave(id, "saveFile", bytes, "2026-01-01 10:00:00", kMonday,
                     [&](bool ok) { written = ok; });
    std::optional<GameServiceStore::SaveGame> read;
    // Queued before the write has run. Jobs keep their order within a flush, so the read finds the
    // new bytes.
    store->ReadSave(id, "saveFile", [&](std::optional<GameServiceStore::SaveGame> s) { read = s; });
    store->Flush();
    EXPECT_TRUE(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data, bytes);
    EXPECT_EQ(read->modified, kMonday);
}

TEST(StoreWeek, WeeksStartOnMondayInUtc) {
    // The last second of Sunday still belongs to the week that began on Monday, and one second
    // before Monday belongs to the previous one.
    EXPECT_EQ(GameServiceStore::WeekOf(kMonday), GameServiceStore::WeekOf(kMonday + 7 * 86400 - 1));
    EXPECT_EQ(GameServiceStore::WeekOf(kMonday - 1) + 1, GameServiceStore::WeekOf(kMonday));
    // Second -1 is Wednesday 31 December 1969, in the same week as the Thursday at 0, so a time
    // below zero does not by itself begin another week.
    EXPECT_EQ(GameServiceStore::WeekOf(-1) + 0, GameServiceStore::WeekOf(0));  // a Thursday
}

// A database that cannot be used: every answer says so and nothing throws or hangs.
// Damage SQLite itself reports (not a database, broken pages) is set aside, kept, and a
// fresh board started, once, with a notice; anything else in the file's place leaves the
// board unavailable and the thing untouched.
struct DamageCase {
    const char* name;
    // Puts the damage at the path before any store has opened it; renewed then selects which of
    // the two outcomes the test expects.
    std::function<void(const std::string& path)> make;
    bool renewed;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A real board with a few rows, for the cases that damage one.
void MakeBoard(const std::string& path) {
    // The store is destroyed on return, so the file is completely written and closed before a case
    // damages it.
    GameServiceStore s(path, GameServiceStore::Mode::Deferred);
    for (int i = 0; i < 200; ++i) s.Submit(kBoard, i + 1, i * 10, kMonday);
    s.Flush();
}

class DamagedStore : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsSetAsideOrLeftUnavailable) {
    const DamageCase& c = GetParam();
    c.make(path);
    // symlink_status looks at the link itself. Following it would report the device behind it and
    // miss a link that had been replaced.
    const auto before = std::filesystem::symlink_status(path).type();
    // Capturing starts before Open, so a fault logged at any point from then on is counted.
    Debug::Capture log;
    Open();
    // With an unavailable board this stays 0, and the submit and query below go ahead with it to
    // show that they fail too.
    int64_t id = SignIn("anyone");
    bool submitted = false;
    store->Submit(kBoard, id, 10, kMonday, [&](bool ok) { submitted = ok; });
    auto page = Query(PERIOD::ALL_TIME, id);
    // Each match adds 1. A count of exactly one shows that the later requests did not set the
    // fresh file aside again.
    size_t aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
    if (c.renewed) {
        EXPECT_NE(id, 0) << c.name;
        EXPECT_TRUE(submitted) << c.name;
        EXPECT_TRUE(page.ok) << c.name;
        EXPECT_TRUE(store->available()) << c.name;
        EXPECT_EQ(aside, 1u) << c.name << ": the damaged file is kept beside";
        EXPECT_TRUE(store->TakeRenewedNotice()) << c.name;
        EXPECT_FALSE(store->TakeRenewedNotice()) << c.name << ": told once";
    } else {
        EXPECT_FALSE(page.ok) << c.name;
        EXPECT_FALSE(store->available()) << c.name;
        EXPECT_EQ(aside, 0u) << c.name;
        EXPECT_FALSE(store->TakeRenewedNotice()) << c.name;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << c.name << ": untouched";
        // Sign-in, submit and query all met the same fault, yet it gives only one line in the log.
        EXPECT_EQ(log.Count("Leaderboard database unavailable"), 1u) << c.name << ": logged once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    testing::Values(
        DamageCase{"random_bytes",
                   [](const std::string& p) {
                       std::string b(8192, '\0');
                       // A fixed seed gives the same bytes in every run. The arithmetic is
                       // unsigned, so its overflow wraps by definition, and the top eight bits of
                       // each step are used.
                       uint32_t x = 12345;
                       for (char& ch : b)
                           ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
                       WriteBytes(p, b);
                   },
                   true},
        DamageCase{"text", [](const std::string& p) { WriteBytes(p, std::string(4096, 'z')); },
                   true},
        DamageCase{"truncated",
                   [](const std::string& p) {
                       MakeBoard(p);
                       // The cut is at the end, so the file still begins with a valid header but
                       // lacks pages that the header and the tables refer to.
                       std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
                   },
                   true},
        DamageCase{"corrupt_pages",
                   [](const std::string& p) {
                       MakeBoard(p);
                       // Every page after the first: the schema still reads, the tables do not.
                       const auto size = std::filesystem::file_size(p);
                       // Opened for reading and writing, because opening for output alone would
                       // empty the file first.
                       std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                       // The first page, 4096 bytes at SQLite's default size, is skipped. The rest
                       // is overwritten in full, so the file keeps its length.
                       f.seekp(4096);
                       f << std::string(size - 4096, '\xff');
                   },
                   true},
        DamageCase{"wrong_schema",
                   [](const std::string& p) {
                       sqlite3* db = nullptr;
                       // This is a sound SQLite file whose players table lacks the columns the
                       // store needs. That is not damage, so the file is left where it is.
                       sqlite3_open(p.c_str(), &db);
                       sqlite3_exec(db, "CREATE TABLE players (x INTEGER)", nullptr, nullptr,
                                    nullptr);
                       sqlite3_close(db);
                   },
                   false},
        DamageCase{"directory",
                   [](const std::string& p) { std::filesystem::create_directories(p); }, false},
        DamageCase{"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, false},
        DamageCase{"link_to_dev_zero",
                   [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
                   false}),
    [](const testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

// The worker meets the fault on its own thread and logs it while the game goes on logging on
// the main one: every line lands whole in the capture, the fault once.
TEST_F(StoreTest, AWorkerFaultIsLoggedWhileTheGameLogsToo) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    Debug::Capture log;
    Open(GameServiceStore::Mode::Worker);
    // Starts as true, so the false expected below proves that the callback was called.
    bool submitted = true;
    store->Submit(kBoard, 1, 10, kMonday, [&](bool ok) { submitted = ok; });
    constexpr size_t kLines = 2000;
    for (size_t i = 0; i < kLines; ++i) Debug::Log("a line of the game's own");
    store->Flush();
    EXPECT_FALSE(submitted);
    // An exact count shows that no line was lost or run together with the worker's. The game's
    // lines are not errors, so the fault stays the only one in errors().
    EXPECT_EQ(log.Count("a line of the game's own"), kLines);
    EXPECT_EQ(log.Count("Leaderboard database unavailable"), 1u);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(StoreTest, AnUnreadablePathLeavesTheBoardUnavailable) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    Open();
    // The same folder as above in Deferred mode, where the fault is met on the calling thread.
    EXPECT_FALSE(Query(PERIOD::ALL_TIME, 0).ok);
    EXPECT_FALSE(store->available());
}

TEST_F(StoreTest, ALockedDatabaseFailsThenRecoversWhenTheLockGoes) {
    Open(GameServiceStore::Mode::Deferred);  // the frame-bound path never waits on a lock
    int64_t id = SignIn("locked");
    store->Submit(kBoard, id, 10, kMonday);
    store->Flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The second connection now holds the lock that the store needs, so its next query fails
    // although the file itself is in order.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(Query(PERIOD::ALL_TIME, id).ok);
    EXPECT_FALSE(store->available());

    // Nothing was changed in the transaction, so the commit merely releases the lock.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same store object is asked again without being reopened: a lock makes the board
    // unavailable only for as long as it lasts, and the score from before is still there.
    auto page = Query(PERIOD::ALL_TIME, id);
    EXPECT_TRUE(page.ok);
    EXPECT_TRUE(store->available());
    EXPECT_EQ(page.player->score, 10);
}

}  // namespace
