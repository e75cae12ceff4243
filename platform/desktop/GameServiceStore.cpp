/*
 * Keeps players, scores, achievements and saved games in SQLite behind an asynchronous queue. Each
 * public request wraps its SQL in a job and hands it to Post(); RunBatch() later drains the queue
 * against the handle from Db(), and a job leaves its result with Answer() for Pump() to deliver.
 * The connection and its fault flags belong to whichever thread runs the jobs, while the queues
 * and the status flags read from outside are guarded by m_mutex. Jobs and callbacks run with that
 * mutex released, because both may take it again.
 */
#include "platform/desktop/GameServiceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/Debug.h"

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
    id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS session(k INTEGER PRIMARY KEY CHECK (k = 0), player INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS scores_all(
    board TEXT NOT NULL, player INTEGER NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL,
    PRIMARY KEY (board, player));
CREATE INDEX IF NOT EXISTS scores_all_rank ON scores_all(board, score DESC, time, player);
CREATE TABLE IF NOT EXISTS scores_week(
    board TEXT NOT NULL, week INTEGER NOT NULL, player INTEGER NOT NULL, score INTEGER NOT NULL,
    time INTEGER NOT NULL, PRIMARY KEY (board, week, player));
CREATE INDEX IF NOT EXISTS scores_week_rank ON scores_week(board, week, score DESC, time, player);
CREATE TABLE IF NOT EXISTS achievements(
    id TEXT NOT NULL, player INTEGER NOT NULL, steps INTEGER NOT NULL DEFAULT 0,
    unlocked INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (id, player));
CREATE TABLE IF NOT EXISTS savegames(
    player INTEGER NOT NULL, name TEXT NOT NULL, data BLOB, description TEXT NOT NULL DEFAULT '',
    modified INTEGER NOT NULL, PRIMARY KEY (player, name));
)sql";

// One prepared statement, bound by position and finalised on every path.
class Stmt {
  public:
    // A null db or SQL that does not compile leaves m_s null. The binds then do nothing and Step()
    // reports an error, so callers check one result at the end of the chain instead of each step.
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr) != SQLITE_OK) m_s = nullptr;
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    explicit operator bool() const { return m_s != nullptr; }

    Stmt& Bind(int i, int64_t v) {
        if (m_s) sqlite3_bind_int64(m_s, i, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    // The length is passed explicitly, and an empty string is bound as empty text, not NULL, which
    // the NOT NULL columns depend on.
    Stmt& Bind(int i, const std::string& v) {
        if (m_s) sqlite3_bind_text(m_s, i, v.data(), (int)v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindBlob(int i, const std::vector<uint8_t>& v) {
        // An empty blob is still a blob, not NULL.
        if (m_s)
            sqlite3_bind_blob64(m_s, i, v.empty() ? "" : (const void*)v.data(), v.size(),
                                SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return m_s ? sqlite3_step(m_s) : SQLITE_ERROR; }
    // For statements that return no rows: a row counts as failure here just as an error does.
    bool Run() { return Step() == SQLITE_DONE; }
    int64_t Int(int c) const { return sqlite3_column_int64(m_s, c); }
    // The text is fetched before its length, since sqlite3_column_text may convert the value and
    // so change the byte count. NULL comes back as an empty string. Like Int() and Blob(), it is
    // valid after Step() has returned SQLITE_ROW.
    std::string Text(int c) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, c));
        return p ? std::string(p, (size_t)sqlite3_column_bytes(m_s, c)) : std::string();
    }
    std::vector<uint8_t> Blob(int c) const {
        auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_s, c));
        int n = sqlite3_column_bytes(m_s, c);
        return p && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

  private:
    sqlite3_stmt* m_s = nullptr;
};

// Both forms return player, name and score in that order, with ?1 the board and ?2 the limit; ?3,
// the week, exists in the weekly form alone. Equal scores are listed by earlier time, then by
// player id, so the order is the same on each run.
const char* TopSql(GameServiceStore::PERIOD p) {
    return p == GameServiceStore::PERIOD::ALL_TIME
               ? "SELECT s.player, p.name, s.score FROM scores_all s JOIN players p ON p.id = "
                 "s.player WHERE s.board = ?1 ORDER BY s.score DESC, s.time, s.player LIMIT ?2"
               : "SELECT s.player, p.name, s.score FROM scores_week s JOIN players p ON p.id = "
                 "s.player WHERE s.board = ?1 AND s.week = ?3 ORDER BY s.score DESC, s.time, "
                 "s.player LIMIT ?2";
}

}  // namespace

GameServiceStore::Mode GameServiceStore::DefaultMode() {
#ifdef __EMSCRIPTEN__
    return Mode::Deferred;
#else
    return Mode::Worker;
#endif
}

// C++ division rounds towards zero, so both divisions subtract one for a negative remainder to
// round down instead. One second before the epoch gives day -1, shifted 2, week 0; Monday 5
// January 1970 is day 4, shifted 7, week 1; Sunday 28 December 1969 is day -4, shifted -1, week
// -1.
int64_t GameServiceStore::WeekOf(int64_t unixSeconds) {
    // 1970-01-01 was a Thursday: shift by three days so weeks start on Mondays.
    int64_t day = unixSeconds / 86400 - (unixSeconds % 86400 < 0 ? 1 : 0);
    int64_t shifted = day + 3;
    return shifted / 7 - (shifted % 7 < 0 ? 1 : 0);
}

// No file is touched here: the first batch opens the database through Db(). The thread starts in
// the body, when the mutex, the queues and the path it uses have been constructed.
GameServiceStore::GameServiceStore(std::string path, Mode mode)
    : m_path(std::move(path)), m_mode(mode) {
#ifdef __EMSCRIPTEN__
    // The requested mode is overridden because m_worker does not exist in this build, and jobs
    // queued for a worker would wait for nothing.
    m_mode = Mode::Deferred;
#else
    if (m_mode == Mode::Worker) m_worker = std::thread([this] { WorkerLoop(); });
#endif
}

// Queued jobs still run, but answers not yet pumped are dropped without their callbacks being
// called; call Flush() first when they matter.
GameServiceStore::~GameServiceStore() {
#ifndef __EMSCRIPTEN__
    if (m_worker.joinable()) {
        {
            // Set under the lock so that the worker cannot test its wait condition, miss the
            // change and then sleep through the notification.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }
#endif
    // Deferred writes still waiting land before the database closes.
    if (!m_jobs.empty()) RunBatch(m_jobs);
    if (m_db) sqlite3_close(m_db);
}

// Call it straight after the failing SQLite call, because the message is that of the connection's
// latest error. The first failure in the store's lifetime is logged and later ones just clear
// m_available, which keeps a lasting fault from filling the log. m_loggedFault needs no lock, as
// it is used only where jobs run.
bool GameServiceStore::Fail(const char* what) {
    const char* why = m_db ? sqlite3_errmsg(m_db) : "no database";
    {
        std::lock_guard lock(m_mutex);
        m_available = false;
    }
    if (!m_loggedFault) {
        m_loggedFault = true;
        Debug::LogError(fmt::format("Leaderboard database unavailable : {0} ({1})", what, why));
    }
    return false;
}

namespace {
// SQLite's own word that the file is not a database or is broken (not a lock or a
// read-only folder, which pass).
bool IsDamagedCode(int code) {
    // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB)
    // becomes 11, which is SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}
}  // namespace

// Reads the connection's latest error code, so ask before another call on the handle replaces it.
// m_forceDamaged covers the damage Intact() learns from an answer row, where no error code is set.
bool GameServiceStore::IsDamaged(sqlite3* db) {
    return m_forceDamaged || (db && IsDamagedCode(sqlite3_errcode(db)));
}

bool GameServiceStore::Intact(sqlite3* db) {
    // A quick look over the pages: a truncated file or broken pages show here, not at open.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(st);
    const unsigned char* answer = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    const bool ok = answer && std::string_view(reinterpret_cast<const char*>(answer)) == "ok";
    // Answered, but not "ok": broken pages, which SQLite reports in the answer, not a code.
    if (rc == SQLITE_ROW && !ok) m_forceDamaged = true;
    // Finalised before returning, since sqlite3_close in MoveAside() refuses a connection that
    // still has a live statement.
    sqlite3_finalize(st);
    return ok;
}

// Returns true when the path is free for a new database. The handle is closed first, because some
// platforms do not rename an open file, and the damage flag is cleared so that the next file is
// judged on its own state.
bool GameServiceStore::MoveAside() {
    sqlite3_close(m_db);
    m_db = nullptr;
    m_forceDamaged = false;
    // This also bounds the recursion in Db(), which calls itself again only after a true result
    // from here.
    if (m_movedAside) return false;  // once per run: a second failure is not the file
    m_movedAside = true;
    // Kept beside the fresh one, as the player's own store keeps a broken file.
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    // The clock's tick count keeps the name apart from copies set aside in earlier runs, which a
    // rename onto the same name could replace.
    const std::string aside = m_path + ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(m_path, aside, ec);
    if (ec) {
        Debug::LogError(
            fmt::format("Leaderboard database {} is damaged and could not be moved "
                        "aside ({})",
                        m_path, ec.message()));
        return false;
    }
    // These side files are named after the main one, so if left behind they would be taken as
    // belonging to the fresh database. A missing one is no error.
    for (const char* sfx : {"-wal", "-shm"}) std::filesystem::remove(m_path + sfx, ec);
    Debug::LogError(fmt::format("Leaderboard database {} was damaged, moved to {}; starting afresh",
                                m_path, aside));
    std::lock_guard lock(m_mutex);
    m_renewed = true;
    return true;
}

// Reads and clears under one lock, so a single caller gets the notice. It is raised before the
// fresh file has been opened; whether that worked is shown by available().
bool GameServiceStore::TakeRenewedNotice() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_renewed, false);
}

// Returns the open connection, or tries to open one and returns null on failure. m_opened is set
// after the schema and the page check have both passed, so a failed attempt is repeated by the
// next batch. Until then m_db may hold a half-opened handle, kept so that Fail() can read its
// message and closed on the next try.
sqlite3* GameServiceStore::Db() {
    if (m_opened) return m_db;
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    // A link, directory, FIFO or device in the database's place is not opened: the board is
    // unavailable and whatever is there stays untouched.
    if (m_path != ":memory:") {
        std::error_code ec;
        // symlink_status examines the link itself, where status would report on its target. A
        // missing file does not count as existing, so it passes on to SQLite to be created.
        const auto st = std::filesystem::symlink_status(m_path, ec);
        if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
            Fail("not a regular file");
            return nullptr;
        }
    }
    // NOMUTEX drops SQLite's own locking, which holds as long as one thread at a time uses the
    // connection: the worker, or the pumping thread in deferred mode, or the destructor after the
    // join. NOFOLLOW applies the no-link rule at the open itself.
    int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        Fail("open");
        return nullptr;
    }
    // The worker may wait a little for another process; the frame-bound path never waits.
    sqlite3_busy_timeout(m_db, m_mode == Mode::Worker ? 250 : 0);
    if (sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !Intact(m_db)) {
        // Damage is tested before Fail() so that a file which can be replaced is neither logged as
        // unavailable nor marked so. The second pass through Db() opens the new file at the same
        // path.
        if (IsDamaged(m_db) && MoveAside()) return Db();
        Fail("schema");
        return nullptr;  // tried again with the next jobs: a lock may have gone by then
    }
    // Asks for fewer disk syncs per commit. The result is ignored because a refusal merely leaves
    // the previous setting in place.
    sqlite3_exec(m_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    m_opened = true;
    std::lock_guard lock(m_mutex);
    m_available = true;
    return m_db;
}

// Jobs keep their posting order. The urgent mark stays until RunDeferred() takes the queue, so one
// urgent job also brings forward the patient ones queued before it.
void GameServiceStore::Post(Job job, bool urgent) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_urgent |= urgent;
    }
    if (m_mode == Mode::Worker) m_wake.notify_one();
}

// Called from inside jobs, on whichever thread runs them; fn itself waits for Pump().
void GameServiceStore::Answer(std::function<void()> fn) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(fn));
}

// Every job runs even when db is null, since that is how its callback receives the failure form.
// Must be entered without m_mutex, which the jobs take through Answer() and Fail(). The deque is
// left empty, and both callers that swap it with m_jobs rely on that.
void GameServiceStore::RunBatch(std::deque<Job>& jobs) {
    sqlite3* db = Db();
    // One transaction for the whole batch: one disk sync however many scores came in.
    bool tx = db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (db && !tx) Fail("lock");
    // Clears the mark of an earlier failure, as Db() sets the flag only when it opens. A job
    // failing later in this batch turns it off again.
    if (tx) {
        std::lock_guard lock(m_mutex);
        m_available = true;
    }
    while (!jobs.empty()) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        job(db);
    }
    if (tx && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("commit");
        // Ends the transaction that the failed commit may have left open; otherwise the next BEGIN
        // would be refused. It follows Fail(), which needs the commit's error message.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void GameServiceStore::WorkerLoop() {
    std::deque<Job> batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Stopping waits for an empty queue, so jobs posted before the destructor still reach the
        // database.
        if (m_jobs.empty() && m_stop) break;
        batch.swap(m_jobs);
        // Set under the same lock as the swap, so Flush() cannot see an empty queue and an idle
        // worker while a batch is in hand.
        m_busy = true;
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

// Call it from one thread, the one that is to receive the callbacks, because m_running has no
// lock.
void GameServiceStore::Pump() {
    if (m_mode == Mode::Deferred) RunDeferred(false);
    {
        std::lock_guard lock(m_mutex);
        if (m_answers.empty()) return;
        m_running.swap(m_answers);
    }
    // Runs unlocked so that a callback may post new requests; answers that arrive meanwhile
    // collect in m_answers for the next call. A callback must not call Pump() or Flush() itself,
    // which could swap or clear m_running while this loop walks it.
    for (auto& fn : m_running) fn();
    m_running.clear();
}

void GameServiceStore::RunDeferred(bool now) {
    {
        std::lock_guard lock(m_mutex);
        if (m_jobs.empty()) return;
        // The count advances only while jobs wait and none is urgent. With kDeferredPumps at 30,
        // the first 29 such calls return here and the 30th runs the batch.
        if (!now && !m_urgent && ++m_pumpsWaiting < kDeferredPumps) return;
        m_batch.swap(m_jobs);  // both kept: no allocation per frame
        m_urgent = false;
        m_pumpsWaiting = 0;
    }
    RunBatch(m_batch);
}

// Callbacks run on the calling thread and may post further jobs, hence the rounds: a callback that
// posts one follow-up needs a second round. The limit of 64 ends the wait if callbacks keep
// posting without end, in which case work may remain.
void GameServiceStore::Flush() {
    for (int round = 0; round < 64; ++round) {
        if (m_mode == Mode::Worker) {
            std::unique_lock lock(m_mutex);
            m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
        } else {
            RunDeferred(true);
        }
        Pump();
        std::lock_guard lock(m_mutex);
        // m_busy counts too, as the worker may already have taken a job that a callback posted in
        // this round.
        if (m_jobs.empty() && m_answers.empty() && !m_busy) return;
    }
}

// Starts out true, before the database has been opened for the first time.
bool GameServiceStore::available() const {
    std::lock_guard lock(m_mutex);
    return m_available;
}

// Jobs already taken into a batch are not counted, so zero does not mean that all work is done.
size_t GameServiceStore::pendingJobs() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

// Finds the profile by exact name or creates it. The lookup tells a missing name (SQLITE_DONE)
// from an error, so that a failed read does not lead to an insert. The new id is the last inserted
// rowid, because an INTEGER PRIMARY KEY is the rowid itself.
void GameServiceStore::SignIn(std::string name, std::function<void(std::optional<Player>)> done) {
    Post([this, name = std::move(name), done = std::move(done)](sqlite3* db) {
        std::optional<Player> player;
        if (db) {
            Stmt find(db, "SELECT id FROM players WHERE name = ?1");
            find.Bind(1, name);
            int rc = find.Step();
            if (rc == SQLITE_ROW) {
                player = Player{find.Int(0), name};
            } else if (rc == SQLITE_DONE) {
                Stmt add(db,
                         "INSERT INTO players(name, created) VALUES (?1, strftime('%s','now'))");
                if (add.Bind(1, name).Run())
                    player = Player{sqlite3_last_insert_rowid(db), name};
                else
                    Fail("add player");
            } else {
                Fail("find player");
            }
        }
        Answer([done, player] {
            if (done) done(player);
        });
    });
}

// No remembered player is an ordinary result: it answers nullopt without calling Fail(). The join
// gives the same when the remembered id has no profile.
void GameServiceStore::RememberedPlayer(std::function<void(std::optional<Player>)> done) {
    Post([this, done = std::move(done)](sqlite3* db) {
        std::optional<Player> player;
        if (db) {
            Stmt q(db,
                   "SELECT p.id, p.name FROM session s JOIN players p ON p.id = s.player "
                   "WHERE s.k = 0");
            int rc = q.Step();
            if (rc == SQLITE_ROW)
                player = Player{q.Int(0), q.Text(1)};
            else if (rc != SQLITE_DONE)
                Fail("session");
        }
        Answer([done, player] {
            if (done) done(player);
        });
    });
}

// A value replaces the single session row, and nullopt empties the table. There is no callback,
// yet the job is posted as urgent, so in deferred mode the next Pump() writes it.
void GameServiceStore::Remember(std::optional<int64_t> playerId) {
    Post([this, playerId](sqlite3* db) {
        if (!db) return;
        bool ok = playerId ? Stmt(db, "INSERT OR REPLACE INTO session(k, player) VALUES (0, ?1)")
                                 .Bind(1, *playerId)
                                 .Run()
                           : Stmt(db, "DELETE FROM session").Run();
        if (!ok) Fail("session");
    });
}

// Writes the all-time table and then the week's, skipping the second if the first fails. A score
// that is not higher still ends in SQLITE_DONE, so true means the report was handled, not that it
// set a new best. An equal score keeps the earlier time and with it the better place in the list.
void GameServiceStore::Submit(std::string leaderboard, int64_t playerId, int64_t score,
                              int64_t unixSeconds, std::function<void(bool)> done) {
    Post(
        [this, leaderboard = std::move(leaderboard), playerId, score, unixSeconds,
         done = std::move(done)](sqlite3* db) {
            // Each period keeps the player's best; a lower score leaves the row as it is.
            bool ok =
                db &&
                Stmt(db,
                     "INSERT INTO scores_all(board, player, score, time) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, "
                     "time = excluded.time WHERE excluded.score > scores_all.score")
                    .Bind(1, leaderboard)
                    .Bind(2, playerId)
                    .Bind(3, score)
                    .Bind(4, unixSeconds)
                    .Run() &&
                Stmt(db,
                     "INSERT INTO scores_week(board, week, player, score, time) "
                     "VALUES (?1, ?5, ?2, ?3, ?4) ON CONFLICT(board, week, player) DO UPDATE "
                     "SET score = excluded.score, time = excluded.time "
                     "WHERE excluded.score > scores_week.score")
                    .Bind(1, leaderboard)
                    .Bind(2, playerId)
                    .Bind(3, score)
                    .Bind(4, unixSeconds)
                    .Bind(5, WeekOf(unixSeconds))
                    .Run();
            if (db && !ok) Fail("submit");
            if (done) Answer([done, ok] { done(ok); });
        },
        (bool)done);
}

// Builds the page in three parts: the top rows, the number of players on the board, and the given
// player's own entry, which may lie outside the top rows. Any failed part turns the whole page
// into an empty one with ok false.
void GameServiceStore::Query(std::string leaderboard, PERIOD period, int64_t playerId,
                             int32_t limit, int64_t unixSeconds, std::function<void(Page)> done) {
    Post([this, leaderboard = std::move(leaderboard), period, playerId, limit, unixSeconds,
          done = std::move(done)](sqlite3* db) {
        Page page;
        const bool week = period == PERIOD::THIS_WEEK;
        const int64_t weekNo = WeekOf(unixSeconds);
        if (db) {
            page.ok = true;
            Stmt top(db, TopSql(period));
            // SQLite reads a negative LIMIT as no limit; zero gives no top rows but still the
            // total and the player's entry.
            top.Bind(1, leaderboard).Bind(2, limit);
            if (week) top.Bind(3, weekNo);
            int rc;
            int64_t prevScore = 0, prevRank = 0;
            while ((rc = top.Step()) == SQLITE_ROW) {
                Entry e{0, top.Int(0), top.Text(1), top.Int(2)};
                // Equal scores share a rank; the next one counts everyone above it.
                e.rank = !page.top.empty() && e.score == prevScore ? prevRank
                                                                   : (int64_t)page.top.size() + 1;
                prevScore = e.score;
                prevRank = e.rank;
                page.top.push_back(std::move(e));
            }
            if (rc != SQLITE_DONE) page.ok = false;

            // The week is ?2 here but ?3 in the other weekly statements, so the bind positions are
            // not interchangeable.
            Stmt count(db, week ? "SELECT COUNT(*) FROM scores_week WHERE board = ?1 AND week = ?2"
                                : "SELECT COUNT(*) FROM scores_all WHERE board = ?1");
            count.Bind(1, leaderboard);
            if (week) count.Bind(2, weekNo);
            if (count.Step() == SQLITE_ROW)
                page.total = count.Int(0);
            else
                page.ok = false;

            // Id 0 stands for no player and leaves page.player unset, as does a player without a
            // score on this board; neither is a failure.
            if (page.ok && playerId != 0) {
                Stmt mine(db, week ? "SELECT s.score, p.name FROM scores_week s JOIN players p ON "
                                     "p.id = s.player WHERE s.board = ?1 AND s.player = ?2 AND "
                                     "s.week = ?3"
                                   : "SELECT s.score, p.name FROM scores_all s JOIN players p ON "
                                     "p.id = s.player WHERE s.board = ?1 AND s.player = ?2");
                mine.Bind(1, leaderboard).Bind(2, playerId);
                if (week) mine.Bind(3, weekNo);
                rc = mine.Step();
                if (rc == SQLITE_ROW) {
                    Entry e{0, playerId, mine.Text(1), mine.Int(0)};
                    // One more than the number of strictly higher scores, which agrees with the
                    // shared ranks above: for 80 among 90, 80, 80, 70 one score is higher, so the
                    // rank is 2.
                    Stmt above(db, week ? "SELECT COUNT(*) FROM scores_week WHERE board = ?1 AND "
                                          "week = ?3 AND score > ?2"
                                        : "SELECT COUNT(*) FROM scores_all WHERE board = ?1 AND "
                                          "score > ?2");
                    above.Bind(1, leaderboard).Bind(2, e.score);
                    if (week) above.Bind(3, weekNo);
                    if (above.Step() == SQLITE_ROW) {
                        e.rank = above.Int(0) + 1;
                        page.player = std::move(e);
                    } else {
                        page.ok = false;
                    }
                } else if (rc != SQLITE_DONE) {
                    page.ok = false;
                }
            }
            if (!page.ok) {
                Fail("query");
                page = Page{};
            }
        }
        // mutable lets the answer move the page out to the callback; in a const lambda std::move
        // would fall back to a copy.
        Answer([done, page = std::move(page)]() mutable {
            if (done) done(std::move(page));
        });
    });
}

// Repeating an unlock changes nothing, and steps already counted are kept. It is posted as not
// urgent, so in deferred mode it may wait for the pump count.
void GameServiceStore::UnlockAchievement(std::string id, int64_t playerId) {
    Post(
        [this, id = std::move(id), playerId](sqlite3* db) {
            if (db && !Stmt(db,
                            "INSERT INTO achievements(id, player, unlocked) VALUES (?1, ?2, 1) "
                            "ON CONFLICT(id, player) DO UPDATE SET unlocked = 1")
                           .Bind(1, id)
                           .Bind(2, playerId)
                           .Run())
                Fail("achievement");
        },
        false);
}

// Negative steps count as zero, so progress does not go down: 5, then 3, then -2 leaves 8.
// Reaching some number of steps does not unlock anything here; that takes UnlockAchievement().
void GameServiceStore::IncrementAchievement(std::string id, int64_t playerId, int32_t steps) {
    Post(
        [this, id = std::move(id), playerId, steps](sqlite3* db) {
            if (db &&
                !Stmt(db,
                      "INSERT INTO achievements(id, player, steps) VALUES (?1, ?2, max(?3, 0)) "
                      "ON CONFLICT(id, player) DO UPDATE SET steps = steps + max(?3, 0)")
                     .Bind(1, id)
                     .Bind(2, playerId)
                     .Bind(3, steps)
                     .Run())
                Fail("achievement");
        },
        false);
}

void GameServiceStore::Achievements(
    int64_t playerId, std::function<void(std::optional<std::vector<Achievement>>)> done) {
    Post([this, playerId, done = std::move(done)](sqlite3* db) {
        std::optional<std::vector<Achievement>> list;
        if (db) {
            Stmt q(db, "SELECT id, steps, unlocked FROM achievements WHERE player = ?1");
            q.Bind(1, playerId);
            // Created before reading, so a player without achievements gets an empty list, while
            // nullopt is left to mean failure. The rows come in no promised order.
            list.emplace();
            int rc;
            while ((rc = q.Step()) == SQLITE_ROW)
                list->push_back({q.Text(0), q.Int(1), q.Int(2) != 0});
            if (rc != SQLITE_DONE) {
                Fail("achievements");
                list.reset();
            }
        }
        Answer([done, list = std::move(list)]() mutable {
            if (done) done(std::move(list));
        });
    });
}

// The insert is ignored when the save exists, leaving its data and time untouched, and the select
// then reads whichever row is there. The && fixes that order. A new save holds NULL data, which
// ReadSave() returns as an empty vector.
void GameServiceStore::OpenSave(int64_t playerId, std::string name,
                                std::function<void(std::optional<int64_t>)> done) {
    Post([this, playerId, name = std::move(name), done = std::move(done)](sqlite3* db) {
        std::optional<int64_t> modified;
        if (db) {
            Stmt add(db,
                     "INSERT OR IGNORE INTO savegames(player, name, data, modified) "
                     "VALUES (?1, ?2, NULL, strftime('%s','now'))");
            Stmt q(db, "SELECT modified FROM savegames WHERE player = ?1 AND name = ?2");
            if (add.Bind(1, playerId).Bind(2, name).Run() &&
                q.Bind(1, playerId).Bind(2, name).Step() == SQLITE_ROW)
                modified = q.Int(0);
            else
                Fail("open saved game");
        }
        Answer([done, modified] {
            if (done) done(modified);
        });
    });
}

// Replaces data, description and time together and creates the row if needed, so OpenSave() need
// not come first. The stored time is not compared: a write with an older unixSeconds still wins.
void GameServiceStore::WriteSave(int64_t playerId, std::string name, std::vector<uint8_t> data,
                                 std::string description, int64_t unixSeconds,
                                 std::function<void(bool)> done) {
    Post([this, playerId, name = std::move(name), data = std::move(data),
          description = std::move(description), unixSeconds, done = std::move(done)](sqlite3* db) {
        bool ok = db && Stmt(db,
                             "INSERT INTO savegames(player, name, data, description, modified) "
                             "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(player, name) DO UPDATE SET "
                             "data = excluded.data, description = excluded.description, "
                             "modified = excluded.modified")
                            .Bind(1, playerId)
                            .Bind(2, name)
                            .BindBlob(3, data)
                            .Bind(4, description)
                            .Bind(5, unixSeconds)
                            .Run();
        if (db && !ok) Fail("write saved game");
        Answer([done, ok] {
            if (done) done(ok);
        });
    });
}

// A save that does not exist answers nullopt, the same as a failure, but without calling Fail().
void GameServiceStore::ReadSave(int64_t playerId, std::string name,
                                std::function<void(std::optional<SaveGame>)> done) {
    Post([this, playerId, name = std::move(name), done = std::move(done)](sqlite3* db) {
        std::optional<SaveGame> save;
        if (db) {
            Stmt q(db,
                   "SELECT modified, description, data FROM savegames WHERE player = ?1 AND "
                   "name = ?2");
            int rc = q.Bind(1, playerId).Bind(2, name).Step();
            if (rc == SQLITE_ROW)
                save = SaveGame{q.Int(0), q.Text(1), q.Blob(2)};
            else if (rc != SQLITE_DONE)
                Fail("read saved game");
        }
        Answer([done, save = std::move(save)]() mutable {
            if (done) done(std::move(save));
        });
    });
}
