#include "server/SqlServerStore.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>

// Recounts rank_counts from bests; the levels are RankBuckets::kShifts.
#define ORRIVALE_RANK_REBUILD                                                                 \
    "DELETE FROM rank_counts;"                                                                \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 0, score, COUNT(*)"      \
    " FROM bests GROUP BY board, score;"                                                      \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 8, score >> 8, COUNT(*)" \
    " FROM bests GROUP BY board, score >> 8;"                                                 \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 16, score >> 16,"        \
    " COUNT(*) FROM bests GROUP BY board, score >> 16;"                                       \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 24, score >> 24,"        \
    " COUNT(*) FROM bests GROUP BY board, score >> 24;"

const char* const SqlServerStore::kRebuildRanks = ORRIVALE_RANK_REBUILD;

namespace {

using P = SqlConnection::Param;

static_assert(RankBuckets::kShifts[0] == 0 && RankBuckets::kShifts[1] == 8 &&
                  RankBuckets::kShifts[2] == 16 && RankBuckets::kShifts[3] == 24,
              "the statements below name the levels");

// The schema, step by step; a step is never edited once shipped, a change is a new step.
// {key} stands for the database's auto-numbered key type.
const char* const kMigrations[] = {
    // 1: players, scores with their retry keys, the bests of every board, achievements,
    // saved games.
    "CREATE TABLE players (id {key}, name TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE,"
    " created BIGINT NOT NULL);"
    "CREATE TABLE scores (id {key}, player_id BIGINT NOT NULL REFERENCES players(id),"
    " score BIGINT NOT NULL, idem TEXT NOT NULL, created BIGINT NOT NULL, week BIGINT NOT NULL,"
    " UNIQUE (player_id, idem));"
    "CREATE TABLE bests (board BIGINT NOT NULL, player_id BIGINT NOT NULL REFERENCES players(id),"
    " score BIGINT NOT NULL, at BIGINT NOT NULL, PRIMARY KEY (board, player_id));"
    "CREATE INDEX bests_rank ON bests (board, score DESC, at, player_id);"
    "CREATE TABLE achievements (player_id BIGINT NOT NULL REFERENCES players(id),"
    " id TEXT NOT NULL, unlocked BIGINT NOT NULL, PRIMARY KEY (player_id, id));"
    "CREATE TABLE savegames (player_id BIGINT PRIMARY KEY REFERENCES players(id),"
    " version BIGINT NOT NULL, data TEXT NOT NULL, modified BIGINT NOT NULL);",
    // 2: the counts behind every rank (see RankBuckets), filled from the bests already kept.
    "CREATE TABLE rank_counts (board BIGINT NOT NULL, level BIGINT NOT NULL,"
    " bucket BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (board, level, "
    "bucket));" ORRIVALE_RANK_REBUILD,
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == SqlServerStore::kSchemaVersion);

const char* kVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
const char* kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
const char* kWriteVersion = "INSERT INTO schema_version (version) VALUES ($1)";

const char* kInsertPlayer =
    "INSERT INTO players (name, token_hash, created) VALUES ($1, $2, $3) RETURNING id";
const char* kPlayerByHash = "SELECT id, name, token_hash FROM players WHERE token_hash = $1";
const char* kRename = "UPDATE players SET name = $1 WHERE id = $2";

const char* kInsertScore =
    "INSERT INTO scores (player_id, score, idem, created, week) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (player_id, idem) DO NOTHING";
const char* kScoreByKey = "SELECT score FROM scores WHERE player_id = $1 AND idem = $2";
// The player's bests on both boards, locked (PostgreSQL) until the transaction ends so
// that another writer's change to them waits: {lock} is the database's row lock.
const char* kBestsOf =
    "SELECT board, score FROM bests WHERE player_id = $1 AND board IN ($2, $3){lock}";
const char* kNewBest =
    "INSERT INTO bests (board, player_id, score, at) VALUES ($1, $2, $3, $4)"
    " ON CONFLICT (board, player_id) DO NOTHING";
const char* kRaiseBest = "UPDATE bests SET score = $1, at = $2 WHERE board = $3 AND player_id = $4";
const char* kUnlockHead = "INSERT INTO achievements (player_id, id, unlocked) VALUES ";
const char* kUnlockTail = " ON CONFLICT (player_id, id) DO NOTHING";
const char* kCountsHead = "INSERT INTO rank_counts (board, level, bucket, n) VALUES ";
const char* kCountsTail =
    " ON CONFLICT (board, level, bucket) DO UPDATE SET n = rank_counts.n + excluded.n";
constexpr size_t kRowsPerStatement = 64;

// The bests strictly above a score: RankBuckets::BucketsAbove's ranges, one per level.
const char* kCountAbove =
    "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1 AND level = 24"
    " AND bucket > $2) + (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1"
    " AND level = 16 AND bucket > $3 AND bucket < $4) + (SELECT COALESCE(SUM(n), 0) FROM"
    " rank_counts WHERE board = $1 AND level = 8 AND bucket > $5 AND bucket < $6) +"
    " (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1 AND level = 0"
    " AND bucket > $7 AND bucket < $8)";
const char* kCountBoard =
    "SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1 AND level = 24";
// How many bests have each score in [$2, $3].
const char* kScoreCounts =
    "SELECT bucket, n FROM rank_counts WHERE board = $1 AND level = 0 AND bucket >= $2"
    " AND bucket <= $3";
const char* kTop =
    "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = $1 ORDER BY b.score DESC, b.at, b.player_id LIMIT $2";
const char* kMine = "SELECT score, at FROM bests WHERE board = $1 AND player_id = $2";
const char* kMyName = "SELECT name FROM players WHERE id = $1";
// The rows ranked just before and just after (score, at, player_id), nearest first.
const char* kAbove =
    "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = $1 AND b.score >= $2 AND NOT (b.score = $2 AND (b.at > $3 OR"
    " (b.at = $3 AND b.player_id >= $4))) ORDER BY b.score, b.at DESC, b.player_id DESC"
    " LIMIT $5";
const char* kBelow =
    "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = $1 AND b.score <= $2 AND NOT (b.score = $2 AND (b.at < $3 OR"
    " (b.at = $3 AND b.player_id <= $4))) ORDER BY b.score DESC, b.at, b.player_id LIMIT $5";

const char* kAchievements =
    "SELECT id FROM achievements WHERE player_id = $1 ORDER BY unlocked, id";

const char* kLoadSave = "SELECT version, data, modified FROM savegames WHERE player_id = $1";
const char* kFirstSave =
    "INSERT INTO savegames (player_id, version, data, modified) VALUES ($1, 1, $2, $3)"
    " ON CONFLICT (player_id) DO NOTHING";
const char* kNextSave =
    "UPDATE savegames SET version = $1, data = $2, modified = $3 WHERE player_id = $4 AND"
    " version = $5";

int64_t Board(BoardSpan span, int64_t week) {
    return span == BoardSpan::ALL ? SqlServerStore::kAllTime : week;
}

std::string Substitute(const char* sql, const char* mark, const char* with) {
    std::string out = sql;
    const size_t n = std::char_traits<char>::length(mark);
    for (size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, n, with);
    return out;
}

// The text of one statement for `rows` rows of `columns` parameters: head (..), (..) tail.
// Kept for the program's life: connections prepare statements by their text's address.
const char* RowsSql(const char* head, const char* tail, size_t columns, size_t rows) {
    static std::mutex mutex;
    static std::map<std::tuple<const char*, size_t, size_t>, std::string> texts;
    std::lock_guard lock(mutex);
    std::string& text = texts[{head, columns, rows}];
    if (text.empty()) {
        text = head;
        size_t n = 1;
        for (size_t r = 0; r < rows; ++r) {
            text += r ? ", (" : "(";
            for (size_t c = 0; c < columns; ++c) {
                if (c) text += ", ";
                text += "$" + std::to_string(n++);
            }
            text += ")";
        }
        text += tail;
    }
    return text.c_str();
}

// Runs `rows` rows through a statement of head/tail, kRowsPerStatement at a time.
void ExecRows(SqlConnection& conn, const char* head, const char* tail, size_t columns,
              const std::vector<P>& params) {
    const size_t rows = params.size() / columns;
    for (size_t first = 0; first < rows; first += kRowsPerStatement) {
        const size_t n = std::min(kRowsPerStatement, rows - first);
        std::vector<P> part(params.begin() + (ptrdiff_t)(first * columns),
                            params.begin() + (ptrdiff_t)((first + n) * columns));
        conn.Exec(RowsSql(head, tail, columns, n), part);
    }
}

// The number of bests strictly above a score.
int64_t CountAbove(SqlConnection& conn, int64_t board, int64_t score) {
    const RankBuckets::Above a = RankBuckets::BucketsAbove(score);
    return SqlInt(conn.Exec(kCountAbove, {P{board}, P{a.low[3]}, P{a.low[2]}, P{a.high[2]},
                                          P{a.low[1]}, P{a.high[1]}, P{a.low[0]}, P{a.high[0]}})
                      .rows.at(0)
                      .at(0));
}

}  // namespace

class SqlServerStore::Lease {
  public:
    explicit Lease(SqlServerStore& store) : m_store(store), m_conn(store.Acquire()) {}
    ~Lease() {
        // A connection that failed may be broken: it is closed, and the pool opens a new one.
        if (std::uncaught_exceptions() == m_exceptions)
            m_store.Release(std::move(m_conn));
        else
            m_store.Release(nullptr);
    }
    SqlConnection* operator->() { return m_conn.get(); }
    SqlConnection& operator*() { return *m_conn; }

  private:
    SqlServerStore& m_store;
    std::unique_ptr<SqlConnection> m_conn;
    int m_exceptions = std::uncaught_exceptions();
};

namespace {

// Runs f in a write transaction; rolls back and rethrows on failure.
template <typename F>
auto InTransaction(SqlConnection& conn, F f) {
    conn.Begin();
    try {
        auto result = f();
        conn.Commit();
        return result;
    } catch (...) {
        conn.Rollback();
        throw;
    }
}

// Runs f on one snapshot of the database, so that counts and rows agree.
template <typename F>
auto InSnapshot(SqlConnection& conn, F f) {
    conn.BeginRead();
    try {
        auto result = f();
        conn.Commit();
        return result;
    } catch (...) {
        conn.Rollback();
        throw;
    }
}

}  // namespace

SqlServerStore::SqlServerStore(std::unique_ptr<SqlDatabase> db, size_t connections, size_t writers)
    : m_db(std::move(db)),
      m_bestsOf(Substitute(kBestsOf, "{lock}", m_db->RowLock())),
      m_max(std::max<size_t>(1, connections) + std::max<size_t>(1, writers)) {
    {
        Lease conn(*this);
        Migrate(*conn);
    }
    m_writer = std::make_unique<ScoreWriter>(
        writers, kMaxBatch,
        [this](const std::vector<const ScoreWrite*>& batch) { return StoreBatch(batch); });
}

SqlServerStore::~SqlServerStore() {
    m_writer.reset();  // its queue is stored, on connections of the pool, before the pool goes
}

std::unique_ptr<SqlConnection> SqlServerStore::Acquire() {
    {
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [&] { return !m_idle.empty() || m_open < m_max; });
        if (!m_idle.empty()) {
            auto conn = std::move(m_idle.back());
            m_idle.pop_back();
            return conn;
        }
        ++m_open;
    }
    try {
        return m_db->Connect();
    } catch (...) {
        Release(nullptr);
        throw;
    }
}

void SqlServerStore::Release(std::unique_ptr<SqlConnection> conn) {
    std::lock_guard lock(m_mutex);
    if (conn)
        m_idle.push_back(std::move(conn));
    else
        --m_open;
    m_free.notify_one();
}

void SqlServerStore::Migrate(SqlConnection& conn) {
    // Kept for the program's life: connections prepare statements by their text's address.
    static std::map<std::string, std::vector<std::string>> scripts;
    static std::mutex scriptsMutex;
    std::vector<std::string>* steps;
    {
        std::lock_guard lock(scriptsMutex);
        steps = &scripts[m_db->Kind()];
        if (steps->empty())
            for (const char* m : kMigrations)
                steps->push_back(Substitute(m, "{key}", m_db->SerialKey()));
    }
    InTransaction(conn, [&] {
        conn.LockForMigration();
        conn.Script(kVersionTable);
        int64_t have = SqlInt(conn.Exec(kReadVersion).rows.at(0).at(0));
        for (int64_t v = have; v < kSchemaVersion; ++v) {
            conn.Script((*steps)[v]);
            conn.Exec(kWriteVersion, {P{v + 1}});
        }
        return 0;
    });
}

int32_t SqlServerStore::SchemaVersion() {
    Lease conn(*this);
    return (int32_t)SqlInt(conn->Exec(kReadVersion).rows.at(0).at(0));
}

int64_t SqlServerStore::CreatePlayer(const std::string& name, const std::string& tokenHash,
                                     int64_t unixSeconds) {
    Lease conn(*this);
    auto r = conn->Exec(kInsertPlayer, {P{name}, P{tokenHash}, P{unixSeconds}});
    if (r.rows.empty()) throw StoreError("player not created");
    return SqlInt(r.rows[0][0]);
}

std::optional<StoredPlayer> SqlServerStore::PlayerByTokenHash(const std::string& tokenHash) {
    Lease conn(*this);
    auto r = conn->Exec(kPlayerByHash, {P{tokenHash}});
    if (r.rows.empty()) return std::nullopt;
    return StoredPlayer{SqlInt(r.rows[0][0]), r.rows[0][1], r.rows[0][2]};
}

void SqlServerStore::RenamePlayer(int64_t playerId, const std::string& name) {
    Lease conn(*this);
    conn->Exec(kRename, {P{name}, P{playerId}});
}

ScoreStored SqlServerStore::SubmitScore(const ScoreWrite& w) {
    return m_writer->Submit(w);
}

std::vector<ScoreStored> SqlServerStore::StoreBatch(const std::vector<const ScoreWrite*>& writes) {
    // In the order of the players (a player's own writes in their order): writers sharing
    // players lock their rows in one order and never wait on each other in a circle.
    std::vector<size_t> order(writes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return writes[a]->playerId < writes[b]->playerId; });
    Lease conn(*this);
    return InTransaction(*conn, [&] {
        std::vector<ScoreStored> out(writes.size());
        RankBuckets::Deltas deltas;
        for (size_t i : order) out[i] = StoreOne(*conn, *writes[i], deltas);
        std::vector<P> rows;
        for (const auto& [key, n] : deltas.changes()) {
            if (n == 0) continue;
            const auto& [board, level, bucket] = key;
            rows.insert(rows.end(), {P{board}, P{level}, P{bucket}, P{n}});
        }
        ExecRows(*conn, kCountsHead, kCountsTail, 4, rows);
        return out;
    });
}

ScoreStored SqlServerStore::StoreOne(SqlConnection& conn, const ScoreWrite& w,
                                     RankBuckets::Deltas& deltas) {
    auto ins = conn.Exec(kInsertScore, {P{w.playerId}, P{w.score}, P{w.idempotencyKey},
                                        P{w.unixSeconds}, P{w.week}});
    if (ins.affected == 0) {
        auto r = conn.Exec(kScoreByKey, {P{w.playerId}, P{w.idempotencyKey}});
        return ScoreStored{true, r.rows.empty() ? w.score : SqlInt(r.rows[0][0])};
    }
    std::vector<int64_t> boards = {kAllTime, w.week};
    for (int round = 0; !boards.empty(); ++round) {
        // Another process may store a first best for the player between the look and the
        // insert: the insert then stores nothing and that board is looked at again.
        if (round == 3) throw StoreError("a best kept changing under its writer");
        std::map<int64_t, int64_t> old;
        for (const auto& row :
             conn.Exec(m_bestsOf.c_str(), {P{w.playerId}, P{kAllTime}, P{w.week}}).rows)
            old[SqlInt(row[0])] = SqlInt(row[1]);
        std::vector<int64_t> again;
        for (int64_t board : boards) {
            auto it = old.find(board);
            if (it != old.end()) {
                if (w.score <= it->second) continue;
                conn.Exec(kRaiseBest, {P{w.score}, P{w.unixSeconds}, P{board}, P{w.playerId}});
                deltas.Add(board, it->second, -1);
                deltas.Add(board, w.score, 1);
            } else if (conn.Exec(kNewBest, {P{board}, P{w.playerId}, P{w.score}, P{w.unixSeconds}})
                           .affected == 1) {
                deltas.Add(board, w.score, 1);
            } else {
                again.push_back(board);
            }
        }
        boards.swap(again);
    }
    std::vector<P> unlocks;
    for (const auto& id : w.achievements)
        unlocks.insert(unlocks.end(), {P{w.playerId}, P{id}, P{w.unixSeconds}});
    ExecRows(conn, kUnlockHead, kUnlockTail, 3, unlocks);
    return ScoreStored{false, w.score};
}

int64_t SqlServerStore::RankOf(BoardSpan span, int64_t week, int64_t score) {
    Lease conn(*this);
    return 1 + CountAbove(*conn, Board(span, week), score);
}

std::vector<BoardRow> SqlServerStore::Top(BoardSpan span, int64_t week, int32_t limit) {
    Lease conn(*this);
    auto r = conn->Exec(kTop, {P{Board(span, week)}, P{(int64_t)limit}});
    std::vector<BoardRow> out;
    out.reserve(r.rows.size());
    for (size_t i = 0; i < r.rows.size(); ++i) {
        BoardRow row{(int64_t)i + 1, SqlInt(r.rows[i][0]), r.rows[i][1], SqlInt(r.rows[i][2])};
        if (i > 0 && row.score == out.back().score) row.rank = out.back().rank;  // a tie
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<BoardRow> SqlServerStore::Around(BoardSpan span, int64_t week, int64_t playerId,
                                             int32_t radius) {
    Lease conn(*this);
    const int64_t board = Board(span, week);
    return InSnapshot(*conn, [&]() -> std::vector<BoardRow> {
        auto mine = conn->Exec(kMine, {P{board}, P{playerId}});
        if (mine.rows.empty()) return {};
        const int64_t score = SqlInt(mine.rows[0][0]);
        const int64_t at = SqlInt(mine.rows[0][1]);
        const int64_t rank = 1 + CountAbove(*conn, board, score);
        auto rows = [&](const char* sql) {
            auto r = conn->Exec(sql, {P{board}, P{score}, P{at}, P{playerId}, P{(int64_t)radius}});
            std::vector<BoardRow> out;
            for (auto& row : r.rows)
                out.push_back(BoardRow{0, SqlInt(row[0]), row[1], SqlInt(row[2])});
            return out;
        };
        std::vector<BoardRow> above = rows(kAbove);
        std::vector<BoardRow> below = rows(kBelow);
        // Every score strictly between the window's ends has all its bests in the window, so
        // the counts of the scores in the window give each row's rank from the player's.
        const int64_t low = below.empty() ? score : below.back().score;
        const int64_t high = above.empty() ? score : above.back().score;
        std::map<int64_t, int64_t> count;
        for (const auto& row : conn->Exec(kScoreCounts, {P{board}, P{low}, P{high}}).rows)
            count[SqlInt(row[0])] = SqlInt(row[1]);
        auto rankOf = [&](int64_t s) {
            int64_t r = rank;
            if (s > score) {  // fewer above it: the bests in (score, s]
                for (auto it = count.upper_bound(score); it != count.end() && it->first <= s; ++it)
                    r -= it->second;
            } else if (s < score) {  // more above it: the bests in (s, score]
                for (auto it = count.upper_bound(s); it != count.end() && it->first <= score; ++it)
                    r += it->second;
            }
            return r;
        };
        auto name = conn->Exec(kMyName, {P{playerId}});
        std::vector<BoardRow> out(above.rbegin(), above.rend());
        out.push_back(BoardRow{rank, playerId, name.rows.empty() ? "" : name.rows[0][0], score});
        out.insert(out.end(), below.begin(), below.end());
        for (auto& row : out) row.rank = rankOf(row.score);
        return out;
    });
}

int64_t SqlServerStore::PlayerCount(BoardSpan span, int64_t week) {
    Lease conn(*this);
    return SqlInt(conn->Exec(kCountBoard, {P{Board(span, week)}}).rows.at(0).at(0));
}

std::vector<std::string> SqlServerStore::Achievements(int64_t playerId) {
    Lease conn(*this);
    std::vector<std::string> out;
    for (auto& row : conn->Exec(kAchievements, {P{playerId}}).rows) out.push_back(row[0]);
    return out;
}

std::optional<StoredSave> SqlServerStore::LoadSave(int64_t playerId) {
    Lease conn(*this);
    auto r = conn->Exec(kLoadSave, {P{playerId}});
    if (r.rows.empty()) return std::nullopt;
    return StoredSave{SqlInt(r.rows[0][0]), r.rows[0][1], SqlInt(r.rows[0][2])};
}

SaveOutcome SqlServerStore::StoreSave(int64_t playerId, int64_t baseVersion,
                                      const std::string& data, int64_t unixSeconds) {
    Lease conn(*this);
    return InTransaction(*conn, [&] {
        // The write lands only on the version it was made from: a stale copy never
        // overwrites a newer one.
        auto w = baseVersion == 0
                     ? conn->Exec(kFirstSave, {P{playerId}, P{data}, P{unixSeconds}})
                     : conn->Exec(kNextSave, {P{baseVersion + 1}, P{data}, P{unixSeconds},
                                              P{playerId}, P{baseVersion}});
        if (w.affected == 1) return SaveOutcome{true, {baseVersion + 1, data, unixSeconds}};
        auto r = conn->Exec(kLoadSave, {P{playerId}});
        SaveOutcome out;
        if (!r.rows.empty())
            out.current = StoredSave{SqlInt(r.rows[0][0]), r.rows[0][1], SqlInt(r.rows[0][2])};
        return out;
    });
}
